// rescomp STRINGS.txt OUT.cpp LANGUAGE (--export | --name NAME --include HEADER)
//   Compiles a string table source into a C++ table (plat::res::StringTable).
//   --export defines the table a language library exports by its C name;
//   --name defines the C++ object NAME declared in HEADER, for a program's
//   built-in table.
//
// Source: one string a line, "id<TAB>text", ids 0..65535 in any order;
// lines starting with '#' and empty lines are skipped. The text is UTF-8 with
// the C escapes \n \r \t \\ \" and \xHH; a blank at the end of a line must be
// written as \x20, so that none is lost unseen.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// Keeps the file path and the number of the line being read, so messages come out as path:line:
// text. Fail only records the error; callers continue with the next line, so one run reports every
// bad line.
struct Source {
    std::string path;
    int line = 0;
    bool ok = true;
    void Fail(const std::string& what) {
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), line, what.c_str());
        ok = false;
    }
};

// Returns -1 for anything that is not a hex digit, and the \x handling rejects that.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The lead byte decides how many continuation bytes follow: 0 for ASCII, 1 for 110xxxxx, 2 for
// 1110xxxx, 3 for 11110xxx, otherwise invalid. A sequence is refused if it runs past the end, is
// encoded longer than needed, is above 0x10FFFF, or is a surrogate. For example, C0 80 decodes to
// 0, which is below the two-byte minimum 0x80, so it is refused.
bool ValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= s.size()) return false;
        // Keeps only the lead byte's payload bits. With extra 2 the mask is 0x3F >> 2 = 0x0F, the
        // four payload bits of a 1110xxxx byte.
        unsigned cp = extra == 0 ? b : b & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char c = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        static const unsigned minimum[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += size_t(extra) + 1;
    }
    return true;
}

// A raw tab is refused because the tab already separates id from text. \x needs exactly two hex
// digits and may not be 00. For example, \x41 gives 4*16+1 = 65. The `i += 2` skips both digits.
bool Unescape(const std::string& raw, std::string& out, Source& src) {
    out.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\t') {
            src.Fail("a tab inside the text: write \\t");
            return false;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == raw.size()) {
            src.Fail("a backslash ends the line");
            return false;
        }
        switch (raw[i]) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'x': {
                int hi = i + 1 < raw.size() ? HexDigit(raw[i + 1]) : -1;
                int lo = i + 2 < raw.size() ? HexDigit(raw[i + 2]) : -1;
                if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) {
                    src.Fail("\\x needs two hex digits, not 00");
                    return false;
                }
                out += char(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                src.Fail(std::string("unknown escape \\") + raw[i]);
                return false;
        }
    }
    return true;
}

// Each line is checked in turn. A line is refused for a CR LF end, for anything but 1 to 5 digits
// before the first tab, for an id above 65535, for empty text, for a trailing blank, for bad
// escapes or UTF-8, or for a duplicate id. The map keeps the entries sorted by id.
bool Parse(const std::string& path, std::map<unsigned, std::string>& table) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "rescomp: cannot read %s\n", path.c_str());
        return false;
    }
    Source src{path};
    std::string line;
    while (std::getline(in, line)) {
        ++src.line;
        if (!line.empty() && line.back() == '\r') {
            src.Fail("CR LF line end");
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        // find_first_not_of must land on the tab itself, so "12a<TAB>x" fails. The 5-digit limit
        // keeps stoul from overflowing, and the range check below catches 65536 to 99999.
        if (tab == std::string::npos || tab == 0 || tab > 5 ||
            line.find_first_not_of("0123456789") != tab) {
            src.Fail("expected id<TAB>text");
            continue;
        }
        unsigned long id = std::stoul(line.substr(0, tab));
        std::string raw = line.substr(tab + 1), text;
        // The trailing-blank test looks at the raw text, before unescaping, so a line that ends in
        // \x20 ends in '0' and passes.
        if (id > 65535) src.Fail("id above 65535");
        else if (raw.empty()) src.Fail("empty text");
        else if (raw.back() == ' ') src.Fail("blank at the end of the line: write it as \\x20");
        else if (Unescape(raw, text, src)) {
            if (!ValidUtf8(text)) src.Fail("text is not UTF-8");
            else if (!table.emplace(unsigned(id), text).second) src.Fail("id " + std::to_string(id) + " given twice");
        }
    }
    // False if any line failed, even though later lines were still read.
    return src.ok;
}

// A C string literal; bytes outside printable ASCII as octal escapes, so the
// generated source is plain ASCII whatever the text.
std::string Literal(const std::string& text) {
    // Non-printable and non-ASCII bytes always get three octal digits, so a digit that follows in
    // the text cannot join the escape. For example, byte 0xC3 becomes \303.
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\%03o", c);
            out += esc;
        }
    }
    return out + "\"";
}

}  // namespace

// Only two argument shapes are accepted. --export needs exactly 5 arguments. --name needs exactly
// 8, with --include in sixth place.
int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: rescomp STRINGS.txt OUT.cpp LANGUAGE (--export | --name NAME --include HEADER)\n");
        return 2;
    }
    std::string input = argv[1], output = argv[2], language = argv[3], mode = argv[4];
    std::string name, header;
    if (mode == "--name" && argc == 8 && std::string(argv[6]) == "--include") {
        name = argv[5];
        header = argv[7];
    } else if (mode != "--export" || argc != 5) {
        std::fprintf(stderr, "rescomp: expected --export or --name NAME --include HEADER\n");
        return 2;
    }
    std::map<unsigned, std::string> table;
    // Returns before anything is written, so a bad source leaves OUT.cpp untouched.
    if (!Parse(input, table)) return 1;

    std::ostringstream cpp;
    cpp << "// Generated by rescomp from " << input << "; edit that file instead.\n";
    cpp << "#include \"platform/res/StringTable.h\"\n";
    if (!header.empty()) cpp << "#include \"" << header << "\"\n";
    cpp << "\nnamespace {\n\nconst plat::res::StringEntry kEntries[] = {\n";
    // Entries are written in ascending id order because the table is a std::map. The length is the
    // byte count after unescaping, with no terminator counted.
    for (const auto& [id, text] : table) cpp << "    {" << id << ", " << text.size() << ", " << Literal(text) << "},\n";
    cpp << "};\n\n}  // namespace\n\n";
    // --export emits the C-linkage, default-visibility object zx_res_strings. Otherwise it emits a
    // const object named NAME. A namespace-scope const has internal linkage in C++ unless an
    // earlier extern declaration is visible, which is why HEADER is included above it.
    if (name.empty()) cpp << "extern \"C\" [[gnu::visibility(\"default\")]] const plat::res::StringTable zx_res_strings = {\n";
    else cpp << "const plat::res::StringTable " << name << " = {\n";
    cpp << "    plat::res::STRING_TABLE_MAGIC, plat::res::STRING_TABLE_VERSION, " << Literal(language) << ", "
        << table.size() << ", kEntries};\n";

    // The generated text is built completely in memory and written in one go. close() runs before
    // the check, so an error while flushing also fails the run.
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << cpp.str();
    out.close();
    if (!out) {
        std::fprintf(stderr, "rescomp: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
