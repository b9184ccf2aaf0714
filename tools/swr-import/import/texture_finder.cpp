#include "import/texture_finder.h"

#include <filesystem>
#include <system_error>

namespace swr::import {

namespace {

namespace fs = std::filesystem;

// Bounds of the last-resort search below the model's parent folder.
constexpr int MAX_DEPTH_SEARCHED = 4;
// Counts regular files collected, not directory entries visited.
constexpr size_t MAX_ENTRIES_SEARCHED = 20000;

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    // Only ASCII letters are folded; all other bytes must match exactly.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The entry of folder named like part, exactly if there is one, else ignoring case.
fs::path matchEntry(const fs::path& folder, const fs::path& part)
{
    std::error_code code;
    const fs::path exact = folder / part;
    // The exact name is tried first, so a case-sensitive filesystem still prefers it over a
    // differently cased sibling.
    if (fs::exists(exact, code)) {
        return exact;
    }
    // "." and ".." are only ever followed literally.
    if (part == "." || part == "..") {
        return fs::path();
    }
    fs::directory_iterator entries(folder.empty() ? fs::path(".") : folder, code);
    // The loop stops on any iteration error. The first match in directory order wins.
    for (; !code && entries != fs::directory_iterator(); entries.increment(code)) {
        if (sameIgnoringCase(entries->path().filename().string(), part.string())) {
            return folder / entries->path().filename();
        }
    }
    return fs::path();
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// "%20" and the like, as URIs (COLLADA, glTF) write them.
std::string percentDecoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both hex digits are required: "a%20b" becomes "a b", while "%2" at the end or "%zz"
        // stays literal.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Follows a relative path from folder one part at a time.
std::string resolve(const fs::path& folder, const fs::path& relative)
{
    fs::path current = folder;
    // Each path part is matched on its own, so "Tex/A.PNG" can resolve to "tex/a.png". A missing
    // part gives an empty result.
    for (const fs::path& part : relative) {
        current = matchEntry(current, part);
        if (current.empty()) {
            return std::string();
        }
    }
    std::error_code code;
    // A match that is a folder gives an empty result.
    return fs::is_regular_file(current, code) ? current.string() : std::string();
}

} // namespace

TextureSearch::TextureSearch(const std::string& modelPath, const std::vector<std::string>& extraFolders)
{
    const fs::path modelFolder = fs::path(modelPath).parent_path();
    // For a bare "car.obj", the own folder is "." and the search root is "..".
    const std::string own = modelFolder.empty() ? std::string(".") : modelFolder.string();
    folders = {own, (modelFolder / "textures").string(), (modelFolder / ".." / "textures").string()};
    folders.insert(folders.end(), extraFolders.begin(), extraFolders.end());
    const fs::path root = (modelFolder / "..").lexically_normal();
    searchRoot = root.empty() ? std::string(1, '.') : root.string();
}

std::string TextureSearch::find(const std::string& written) const
{
    std::string name = written;
    for (char& c : name) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (name.rfind("file://", 0) == 0) {
        name.erase(0, 7);
    }
    std::string found = findAsWritten(name);
    const std::string decoded = percentDecoded(name);
    // The decoded form is tried only when the name as written failed and decoding changed it.
    if (found.empty() && decoded != name) {
        found = findAsWritten(decoded);
    }
    return found;
}

std::string TextureSearch::findAlternative(const std::string& written, const std::string& rejected) const
{
    std::string name = written;
    for (char& c : name) {
        if (c == '\\') {
            c = '/';
        }
    }
    // Only the file name is kept, without folder or extension. rejected skips a path already found
    // and refused, so the same file is not returned again.
    const fs::path stem = fs::path(name).filename().replace_extension();
    for (const char* extension : {".png", ".jpg", ".jpeg", ".tga", ".bmp"}) {
        fs::path candidate = stem;
        candidate += extension;
        const std::string found = find(candidate.string());
        if (!found.empty() && found != rejected) {
            return found;
        }
    }
    return std::string();
}

std::string TextureSearch::findAsWritten(const std::string& name) const
{
    const fs::path path(name);
    if (path.empty()) {
        return std::string();
    }
    std::string found;
    // An absolute path that is not a file falls through to the file-name search below.
    if (path.is_absolute()) {
        std::error_code code;
        if (fs::is_regular_file(path, code)) {
            return path.string();
        }
    } else {
        found = resolve(folders.front(), path);
    }
    // Folders are tried in constructor order, and the first hit wins.
    for (size_t i = 0; found.empty() && i < folders.size(); ++i) {
        found = resolve(folders[i], path.filename());
    }
    return found.empty() ? findBelowRoot(path.filename().string()) : found;
}

std::string TextureSearch::findBelowRoot(const std::string& fileName) const
{
    if (fileName.empty()) {
        return std::string();
    }
    // The listing is made once. Files created later are not seen.
    if (!listedBelowRoot_) {
        listedBelowRoot_ = true;
        std::error_code code;
        fs::recursive_directory_iterator entries(searchRoot, fs::directory_options::skip_permission_denied, code);
        for (; !code && entries != fs::recursive_directory_iterator() && filesBelowRoot_.size() < MAX_ENTRIES_SEARCHED;
             entries.increment(code)) {
            // Entries at depth 4 are still listed, but folders there are not entered.
            if (entries.depth() >= MAX_DEPTH_SEARCHED) {
                entries.disable_recursion_pending();
            }
            std::error_code ignored;
            if (entries->is_regular_file(ignored)) {
                filesBelowRoot_.push_back(entries->path().string());
            }
        }
    }
    // Returns the first case-insensitive match in listing order.
    for (const std::string& file : filesBelowRoot_) {
        if (sameIgnoringCase(fs::path(file).filename().string(), fileName)) {
            return file;
        }
    }
    return std::string();
}

std::string TextureSearch::describeFolders() const
{
    std::string text;
    for (size_t i = 0; i < folders.size(); ++i) {
        if (i > 0) {
            // Example: "a, b, c and d, and below r".
            text += i + 1 == folders.size() ? " and " : ", ";
        }
        text += folders[i];
    }
    return text + ", and below " + searchRoot;
}

} // namespace swr::import
