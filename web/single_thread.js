// This build has no threads: the renderer draws every row on the calling thread.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  ENV['SWR_THREADS'] = '1';
});
