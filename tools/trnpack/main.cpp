// trnpack OUT.trn FOLDER [MAJOR.MINOR]
//   Packs every .png of FOLDER, in name order, into a skin archive under the
//   names "Interface\<file name>" (version 1.02 unless given).
// trnpack --syswb OUT X Y Z
//   Writes the system white-balance file with the three preset colours given
//   as 0xRRGGBB words (red for setting command 7, green 8, blue 9).
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/ColorSettings.h"
#include "files/SkinArchiveFormat.h"

namespace {

// Reads the whole file in 64 KiB chunks. It returns false when the file cannot be opened or a read
// error occurs. out is cleared only after the open succeeds.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return false;
    out.clear();
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), fp)) > 0) out.insert(out.end(), buffer, buffer + n);
    bool ok = !std::ferror(fp);
    std::fclose(fp);
    return ok;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    // The fclose result counts too, because buffered data is flushed on close and that flush can
    // fail.
    return std::fclose(fp) == 0 && ok;
}

int Pack(const std::string& out, const std::string& folder, int major, int minor) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        std::fprintf(stderr, "trnpack: cannot open %s\n", folder.c_str());
        return 1;
    }
    std::vector<std::string> files;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        // Only names longer than four characters that end in lowercase ".png" are taken. readdir
        // gives no order, so the sort below supplies the byte-wise name order.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) files.push_back(name);
    }
    closedir(dir);
    std::sort(files.begin(), files.end());
    std::vector<SkinArchiveItem> items;
    for (const std::string& file : files) {
        SkinArchiveItem item;
        item.name = "Interface\\" + file;
        // The first unreadable file stops the run, and nothing is written.
        if (!ReadFile(folder + "/" + file, item.data)) {
            std::fprintf(stderr, "trnpack: cannot read %s/%s\n", folder.c_str(), file.c_str());
            return 1;
        }
        items.push_back(std::move(item));
    }
    std::vector<uint8_t> archive = BuildSkinArchive(items, major, minor);
    if (archive.empty()) {
        std::fprintf(stderr, "trnpack: a name is longer than 63 characters or the archive is too large\n");
        return 1;
    }
    if (!WriteFile(out, archive)) {
        std::fprintf(stderr, "trnpack: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

int SystemWhiteBalance(const std::string& out, char** colours) {
    COLORSETTINGRECORD record = MakeColorRecord();
    // strtoul with base 16 accepts an optional "0x" prefix and gives 0 for unparsable text. The
    // result is masked to its low 24 bits.
    for (int i = 0; i < 3; ++i) record.preset[i] = uint32_t(std::strtoul(colours[i], nullptr, 16)) & 0xFFFFFF;
    if (!WriteFile(out, WithTrailingCrc(&record, sizeof(record)))) {
        std::fprintf(stderr, "trnpack: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--syswb") return SystemWhiteBalance(argv[2], argv + 3);
    if (argc == 3 || argc == 4) {
        int major = 1, minor = 2;
        // Both numbers must parse; otherwise the version stays at the default 1.2.
        if (argc == 4 && std::sscanf(argv[3], "%d.%d", &major, &minor) != 2) {
            std::fprintf(stderr, "trnpack: version must be MAJOR.MINOR\n");
            return 2;
        }
        return Pack(argv[1], argv[2], major, minor);
    }
    std::fprintf(stderr, "usage: trnpack OUT.trn FOLDER [MAJOR.MINOR]\n       trnpack --syswb OUT X Y Z\n");
    return 2;
}
