'use strict';
// The page around the WebAssembly demo: fetches the shipped model into the program's file
// system, passes the start camera from the address (?angle=A&distance=D), shows the frame times
// and messages, scales the canvas by a whole factor, and loads models the user chooses.
const swrPage = (() => {
  const SHIPPED_FILES = ['chess.tmd', 'chess_atlas.dib16'];
  const canvas = document.getElementById('frame');
  const times = document.getElementById('times');
  const camera = document.getElementById('camera');
  const message = document.getElementById('message');
  let userLoads = 0;

  function showMessage(text) {
    message.textContent = text;
    message.hidden = text === '';
  }

  // Called by the program after every frame it draws.
  function frameDrawn(angle, distance, summary) {
    window.swrCamera = { angle, distance };
    window.swrFramesDrawn = (window.swrFramesDrawn || 0) + 1;
    times.textContent = summary;
    camera.textContent = `Camera: angle ${Number(angle.toPrecision(7))}, distance ${Number(distance.toPrecision(7))}`;
  }

  // The largest whole factor that fits the window, so pixels stay square and sharp.
  function scaleCanvas() {
    const room = Math.min((window.innerWidth - 40) / canvas.width, (window.innerHeight - 120) / canvas.height);
    const factor = Math.max(1, Math.floor(room));
    canvas.style.width = `${canvas.width * factor}px`;
    canvas.style.height = `${canvas.height * factor}px`;
  }

  async function fetchShipped() {
    Module.FS.mkdir('/assets');
    for (const name of SHIPPED_FILES) {
      const response = await fetch(name);
      if (!response.ok) {
        throw new Error(`${name}: ${response.status} ${response.statusText}`);
      }
      Module.FS.writeFile(`/assets/${name}`, new Uint8Array(await response.arrayBuffer()));
    }
  }

  // Writes the chosen files into a folder of their own and loads the one model among them.
  async function loadUserFiles(files) {
    const models = files.filter((file) => file.name.toLowerCase().endsWith('.tmd'));
    if (models.length !== 1) {
      showMessage(`choose exactly one .tmd model file (with its .dib16 textures); got ${models.length}`);
      return;
    }
    const folder = `/user${++userLoads}`;
    Module.FS.mkdir(folder);
    for (const file of files) {
      Module.FS.writeFile(`${folder}/${file.name}`, new Uint8Array(await file.arrayBuffer()));
    }
    Module.ccall('swr_load_model', 'number', ['string', 'string'], [`${folder}/${models[0].name}`, folder]);
  }

  function listenForFiles() {
    const input = document.getElementById('files');
    input.addEventListener('change', () => loadUserFiles([...input.files]));
    const drop = document.getElementById('drop');
    drop.addEventListener('dragover', (event) => {
      event.preventDefault();
      drop.classList.add('over');
    });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', (event) => {
      event.preventDefault();
      drop.classList.remove('over');
      loadUserFiles([...event.dataTransfer.files]);
    });
  }

  const query = new URLSearchParams(window.location.search);
  window.Module = {
    arguments: [query.get('angle') || '', query.get('distance') || ''],
    preRun: [
      () => {
        Module.addRunDependency('shipped model');
        fetchShipped()
          .catch((error) => showMessage(`cannot fetch the shipped model: ${error.message}`))
          .finally(() => Module.removeRunDependency('shipped model'));
      },
    ],
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  };

  scaleCanvas();
  window.addEventListener('resize', scaleCanvas);
  listenForFiles();
  return { showMessage, frameDrawn };
})();
