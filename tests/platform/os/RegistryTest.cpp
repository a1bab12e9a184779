// The registry as a folder tree under a private root.
#include "platform/os/Registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

using namespace plat::os;

// Points the registry root variable at a private folder and builds
// HKEY_LOCAL_MACHINE/SOFTWARE/Vendor/Product with five subkey folders and one plain file, so every
// test starts from the same tree.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        ::setenv(kRegistryRootVariable, m_dir.Path().c_str(), 1);
        // Parents are listed before their children because mkdir creates only one level at a time.
        for (const char* key : {"HKEY_LOCAL_MACHINE", "HKEY_LOCAL_MACHINE/SOFTWARE", "HKEY_LOCAL_MACHINE/SOFTWARE/Vendor",
                                "HKEY_LOCAL_MACHINE/SOFTWARE/Vendor/Product"}) {
            ::mkdir(m_dir.File(key).c_str(), 0755);
        }
        for (const char* version : {"beta", "Alpha", "gamma", "10.0", "9.0"}) Key(version);
        m_dir.Write(kProduct + "/not-a-key", "files are values, not keys");
    }
    // Unsetting the variable keeps this root from reaching later tests.
    void TearDown() override { ::unsetenv(kRegistryRootVariable); }

    void Key(const std::string& name) { ::mkdir(m_dir.File(kProduct + "/" + name).c_str(), 0755); }

    // Enumeration stops at the first result other than success, so a name too long for the
    // 261-byte buffer would also end the list.
    std::vector<std::string> Subkeys(HKEY key) {
        std::vector<std::string> names;
        char name[261];
        for (plat::DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) names.push_back(name);
        return names;
    }

    const std::string kProduct = "HKEY_LOCAL_MACHINE/SOFTWARE/Vendor/Product";
    TempDir m_dir;
};

TEST_F(RegistryTest, KeysOpenWhateverTheirCaseAndEnumerateSortedUpperCased) {
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\VENDOR\\Product", 0, KEY_READ, &key), ERROR_SUCCESS);
    // The expected order puts digits before letters and "10.0" before "9.0" by comparing character
    // by character, and it places "Alpha" and "beta" as if both were upper case; names still come
    // back in their stored case.
    EXPECT_EQ(Subkeys(key), (std::vector<std::string>{"10.0", "9.0", "Alpha", "beta", "gamma"}));
    char name[261];
    EXPECT_EQ(RegEnumKey(key, 5, name, sizeof name), ERROR_NO_MORE_ITEMS);

    HKEY sub = 0;
    EXPECT_EQ(RegOpenKeyEx(key, "ALPHA", 0, KEY_READ, &sub), ERROR_SUCCESS);
    EXPECT_EQ(Subkeys(sub), std::vector<std::string>{});
    EXPECT_EQ(RegCloseKey(sub), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // Closing a handle a second time, or using it after it is closed, gives invalid handle.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegEnumKey(key, 0, name, sizeof name), ERROR_INVALID_HANDLE);
}

// Only names joined by single backslashes open. An empty subkey opens the root itself, while ".",
// "..", empty parts, a trailing backslash, a forward slash, a plain file and a missing name all
// fail.
TEST_F(RegistryTest, NamePartsThatLeaveTheTreeNameNoKey) {
    struct Case {
        const char* subKey;
        plat::LONG result;
    } cases[] = {
        {"SOFTWARE\\Vendor", ERROR_SUCCESS},
        {"", ERROR_SUCCESS},
        {"SOFTWARE\\..\\SOFTWARE", ERROR_FILE_NOT_FOUND},
        {"SOFTWARE\\.\\Vendor", ERROR_FILE_NOT_FOUND},
        {"..", ERROR_FILE_NOT_FOUND},
        {"SOFTWARE\\\\Vendor", ERROR_FILE_NOT_FOUND},
        {"SOFTWARE\\Vendor\\", ERROR_FILE_NOT_FOUND},
        {"SOFTWARE/Vendor", ERROR_FILE_NOT_FOUND},
        {"SOFTWARE\\Vendor\\Product\\not-a-key", ERROR_FILE_NOT_FOUND},
        {"SOFTWARE\\Nobody", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        HKEY key = 0;
        EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, c.subKey, 0, KEY_READ, &key), c.result) << c.subKey;
        if (c.result == ERROR_SUCCESS) RegCloseKey(key);
    }
    HKEY key = 0;
    // This tree has no HKEY_CLASSES_ROOT folder.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "HTTP", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND)
        << "a root without its folder";
    ::setenv(kRegistryRootVariable, m_dir.File("elsewhere").c_str(), 1);
    // The moved root applies to the very next open.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, LongNamesNeedTheirRoom) {
    const std::string longest(255, 'v');
    Key(longest);
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Product", 0, KEY_READ, &key), ERROR_SUCCESS);
    std::vector<std::string> names = Subkeys(key);
    ASSERT_EQ(names.size(), 6u);
    // The 255-character name made of v's sorts last because V comes after G.
    EXPECT_EQ(names.back(), longest);

    char small[8] = "junk";
    // A buffer too small for the name gives more-data and leaves an empty string behind.
    EXPECT_EQ(RegEnumKey(key, 5, small, sizeof small), ERROR_MORE_DATA);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(RegEnumKey(key, 0, small, 5), ERROR_SUCCESS) << "\"10.0\" and its terminator fit in 5";
    EXPECT_EQ(RegEnumKey(key, 0, small, 4), ERROR_MORE_DATA);
    RegCloseKey(key);
}

// A key's default value is the text of a file named "@" in the key's folder.
TEST_F(RegistryTest, DefaultValueIsTheTextOfTheAtFile) {
    ::mkdir(m_dir.File("HKEY_CLASSES_ROOT").c_str(), 0755);
    std::string path = "HKEY_CLASSES_ROOT";
    for (const char* part : {"HTTP", "shell", "open", "command"}) {
        path += std::string("/") + part;
        ::mkdir(m_dir.File(path).c_str(), 0755);
    }
    m_dir.Write(path + "/@", "browser --new %1\n");
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "HTTP\\SHELL\\OPEN\\COMMAND", 0, KEY_READ, &key), ERROR_SUCCESS);

    plat::DWORD type = 0, size = 0;
    // A null data pointer asks only for the type and the size.
    EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 17u) << "the text without its line end, and a terminator";

    char value[64];
    size = sizeof value;
    // An empty name also refers to the default value.
    EXPECT_EQ(RegQueryValueEx(key, "", nullptr, &type, reinterpret_cast<plat::BYTE*>(value), &size), ERROR_SUCCESS);
    EXPECT_STREQ(value, "browser --new %1");
    EXPECT_EQ(size, 17u);

    char tight[10];
    size = sizeof tight;
    // A buffer that is too small gives more-data and still reports the size needed.
    EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<plat::BYTE*>(tight), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 17u);
    size = sizeof value;
    EXPECT_EQ(RegQueryValueEx(key, "Named", nullptr, &type, reinterpret_cast<plat::BYTE*>(value), &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);

    // A key folder with no "@" file has no default value.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "HTTP", 0, KEY_READ, &key), ERROR_SUCCESS);
    size = sizeof value;
    EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<plat::BYTE*>(value), &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

}  // namespace
