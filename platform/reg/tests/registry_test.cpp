/*
 * Exercises the registry functions directly, from round trips and name rules to damaged files and
 * failing writes. The helpers above the tests create keys, write strings and list names; the tests
 * combine them with direct calls whose return codes matter. Several tests repeat their reads in a
 * child process, which shows that the data went through the files and not just through memory.
 * Others look into the fixture's folder m_dir, where each root used has its own .reg file.
 */
#include "reg/registry.h"

#include "regtest_util.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using Registry = RegistryFolder;

// Also creates missing keys along the path. The caller must close the handle; a failure is
// recorded but does not end the test, and null comes back.
HKEY Create(HKEY root, const char* path)
{
    HKEY h = nullptr;
    DWORD disp = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyEx(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, &disp));
    return h;
}

// The size counts the terminator, so "abcdef" is written as 7 bytes. A failed assertion leaves
// only this helper, not the calling test.
void SetString(HKEY h, const char* name, const std::string& value)
{
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                           static_cast<DWORD>(value.size() + 1)));
}

// Any error gives "<missing>", which keeps an absent value apart from an empty one; rcOut tells
// the errors apart. Values over 512 bytes with their terminator also end up as "<missing>".
std::string GetString(HKEY h, const char* name, LONG* rcOut = nullptr)
{
    char buf[512] = {};
    DWORD size = sizeof buf, type = 0;
    LONG rc = RegQueryValueEx(h, name, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
    if (rcOut)
        *rcOut = rc;
    return rc == ERROR_SUCCESS ? std::string(buf) : std::string("<missing>");
}

// The list ends at the first error of whatever kind, so a failing handle looks like a key without
// sub-keys.
std::vector<std::string> SubKeys(HKEY h)
{
    std::vector<std::string> out;
    char name[256];
    for (DWORD i = 0;; ++i) {
        // Capacity on the way in, length without terminator on the way out; hence the reset on
        // each pass and the use of cch below.
        DWORD cch = sizeof name;
        if (RegEnumKeyEx(h, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        out.emplace_back(name, cch);
    }
    return out;
}

std::vector<std::string> ValueNames(HKEY h)
{
    std::vector<std::string> out;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD cch = sizeof name;
        if (RegEnumValue(h, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        out.emplace_back(name, cch);
    }
    return out;
}

// Binary mode keeps the bytes as they are, which the comparison with the damaged file needs. A
// file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

TEST_F(Registry, ValuesRoundTripAndSurviveAnotherProcess)
{
    HKEY h = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halcor Suite\\Tramelo\\Databases");
    // Backslashes, quotes, a line break, a tab, a control character and non-ASCII letters all have
    // to survive the text file. The space after \x01 matters: without it the E of "Ende" would be
    // read as another hexadecimal digit.
    const std::string tricky = "C:\\Pfad mit \"Anführung\"\nund Tab\t und \x01 Ende";
    SetString(h, "ConfigDB", tricky);
    SetString(h, nullptr, "Standard");
    // The top bit is set, so a detour through a signed number would show up.
    DWORD number = 0xDEADBEEF;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(h, "Count", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4));
    // The leading zero byte would cut the data to nothing if it were handled as a string.
    const BYTE blob[] = {0, 1, 2, 0xFF};
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(h, "Blob", 0, REG_BINARY, blob, sizeof blob));
    RegCloseKey(h);

    // A second program sees exactly what was written.
    int rc = InChild([&] {
        // Each step returns its own number, so the assertion on rc tells which one failed in the
        // child.
        HKEY k = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halcor Suite\\Tramelo\\Databases", 0, KEY_READ, &k))
            return 1;
        if (GetString(k, "ConfigDB") != tricky || GetString(k, "") != "Standard")
            return 2;
        DWORD v = 0, size = 4, type = 0;
        if (RegQueryValueEx(k, "Count", nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) || type != REG_DWORD ||
            v != 0xDEADBEEF)
            return 3;
        BYTE b[8];
        size = sizeof b;
        if (RegQueryValueEx(k, "Blob", nullptr, &type, b, &size) || type != REG_BINARY || size != 4 ||
            std::memcmp(b, blob, 4) != 0)
            return 4;
        // ... and its change reaches this one.
        SetString(k, "ConfigDB", "geändert");
        return 0;
    });
    ASSERT_EQ(0, rc);
    // Opened anew, since the first handle is already closed; the value read now was written by the
    // child.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halcor Suite\\Tramelo\\Databases", 0,
                                          KEY_READ, &h));
    EXPECT_EQ("geändert", GetString(h, "ConfigDB"));
    RegCloseKey(h);
}

TEST_F(Registry, SizesAndBuffers)
{
    HKEY h = Create(HKEY_CURRENT_USER, "Software\\Test");
    SetString(h, "Name", "abcdef");
    DWORD type = 0, size = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueEx(h, "Name", nullptr, &type, nullptr, &size));
    EXPECT_EQ(REG_SZ, type);
    // Six letters and the terminator.
    EXPECT_EQ(7u, size);
    char small[4];
    size = sizeof small;
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueEx(h, "Name", nullptr, &type, reinterpret_cast<BYTE*>(small), &size));
    // Although only four bytes were offered, the full need is reported. CRegistryKey::QueryValue
    // depends on this to enlarge its buffer.
    EXPECT_EQ(7u, size);
    // A string given without its terminator still reads back terminated.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(h, "NoNul", 0, REG_SZ, reinterpret_cast<const BYTE*>("xyz"), 3));
    EXPECT_EQ("xyz", GetString(h, "NoNul"));
    LONG rc = 0;
    GetString(h, "Missing", &rc);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, rc);
    RegCloseKey(h);
}

TEST_F(Registry, NamesIgnoreCaseAndKeepTheirSpelling)
{
    HKEY h = Create(HKEY_CLASSES_ROOT, "CLSID\\{ABC}\\Äpfel");
    SetString(h, "ThreadingModel", "Apartment");
    RegCloseKey(h);
    HKEY k = nullptr;
    DWORD disp = 0;
    // The path differs from the first only in case, including the non-ASCII Ä, and must lead to
    // the same key.
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyEx(HKEY_CLASSES_ROOT, "clsid\\{abc}\\äPFEL", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, &disp));
    EXPECT_EQ(REG_OPENED_EXISTING_KEY, disp);
    EXPECT_EQ("Apartment", GetString(k, "THREADINGMODEL"));
    SetString(k, "threadingmodel", "Both"); // replaces, keeps the first spelling
    EXPECT_EQ(std::vector<std::string>{"ThreadingModel"}, ValueNames(k));
    RegCloseKey(k);
    HKEY root = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &root));
    // One entry in the first spelling: the second call neither added a key nor renamed the old
    // one.
    EXPECT_EQ(std::vector<std::string>{"{ABC}"}, SubKeys(root));
    RegCloseKey(root);
}

TEST_F(Registry, EnumerationOrderIsStable)
{
    HKEY h = Create(HKEY_CURRENT_USER, "Order");
    for (const char* name : {"b", "A", "c", "B2"})
        RegCloseKey(Create(h, name));
    for (const char* name : {"zeta", "alpha", "Mitte"})
        SetString(h, name, name);
    // Sub-keys sort without regard to case, whatever the order of creation. A plain byte
    // comparison would put "B2" before "b" and give A, B2, b, c.
    const std::vector<std::string> keys{"A", "b", "B2", "c"};
    // Values are not sorted but stay as written; by name "alpha" would come first.
    const std::vector<std::string> values{"zeta", "alpha", "Mitte"};
    EXPECT_EQ(keys, SubKeys(h));
    EXPECT_EQ(values, ValueNames(h));
    RegCloseKey(h);
    // The child must find the same two orders, so both have to be kept in the file as well.
    int rc = InChild([&] {
        HKEY k = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "Order", 0, KEY_READ, &k))
            return 1;
        return (SubKeys(k) == keys && ValueNames(k) == values) ? 0 : 2;
    });
    EXPECT_EQ(0, rc);
    char name[2];
    DWORD cch = sizeof name;
    HKEY k = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Order", 0, KEY_READ, &k));
    // Index 2 is "B2", which needs three bytes with its terminator and finds only two.
    EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyEx(k, 2, name, &cch, nullptr, nullptr, nullptr, nullptr));
    cch = sizeof name;
    // Four sub-keys have the indexes 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, RegEnumKeyEx(k, 4, name, &cch, nullptr, nullptr, nullptr, nullptr));
    DWORD subKeys = 0, values_ = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKey(k, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values_,
                                             nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(4u, subKeys);
    EXPECT_EQ(3u, values_);
    RegCloseKey(k);
}

TEST_F(Registry, DeletingKeysValuesAndSubtrees)
{
    HKEY h = Create(HKEY_CLASSES_ROOT, "Srv\\CLSID\\InprocServer32");
    SetString(h, nullptr, "/lib/x.so");
    // Both handles stay open across the deletion below, to show what remains of a handle whose key
    // is gone.
    HKEY parent = Create(HKEY_CLASSES_ROOT, "Srv");
    // RegDeleteKey removes only keys without sub-keys, and CLSID still lies below Srv.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKey(HKEY_CLASSES_ROOT, "Srv"));
    // A null name means the default value; the second deletion finds nothing and says so.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValue(h, nullptr));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValue(h, nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteTree(HKEY_CLASSES_ROOT, "SRV"));
    // Handles of deleted keys answer so, and creating through them fails.
    EXPECT_EQ("<missing>", GetString(h, nullptr));
    HKEY sub = nullptr;
    EXPECT_EQ(ERROR_KEY_DELETED, RegCreateKey(parent, "again", &sub));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CLASSES_ROOT, "Srv", 0, KEY_READ, &sub));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteTree(HKEY_CLASSES_ROOT, "Srv"));
    RegCloseKey(h);
    RegCloseKey(parent);

    HKEY leaf = Create(HKEY_CLASSES_ROOT, "A\\B");
    RegCloseKey(leaf);
    // The leaf has to go first. A was created on the way to B and can be deleted once it has no
    // sub-keys.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKey(HKEY_CLASSES_ROOT, "A\\B"));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKey(HKEY_CLASSES_ROOT, "A"));
}

TEST_F(Registry, BadCallsGiveErrorCodes)
{
    HKEY h = nullptr;
    // Creating and opening answer differently: create rejects a malformed name, while open merely
    // reports that no such key exists.
    struct Case {
        const char* path;
        LONG create;
        LONG open;
    };
    const std::string longName(300, 'x');
    // In turn: an empty part between two backslashes, a single part of 300 characters, and a line
    // break inside a name.
    const Case cases[] = {
        {"a\\\\b", ERROR_BAD_PATHNAME, ERROR_FILE_NOT_FOUND},
        {longName.c_str(), ERROR_BAD_PATHNAME, ERROR_FILE_NOT_FOUND},
        {"mit\nZeilenende", ERROR_BAD_PATHNAME, ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.create, RegCreateKey(HKEY_CURRENT_USER, c.path, &h)) << c.path;
        EXPECT_EQ(c.open, RegOpenKey(HKEY_CURRENT_USER, c.path, &h)) << c.path;
    }
    // A made-up value that no open call returned; it has to be answered with an error code.
    HKEY bogus = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x7654321));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegOpenKey(bogus, "x", &h));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(bogus));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegOpenKey(HKEY_CURRENT_USER, "x", nullptr));
    h = Create(HKEY_CURRENT_USER, "Werte");
    const BYTE three[3] = {};
    // A number needs exactly four bytes, so three are refused.
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueEx(h, "D", 0, REG_DWORD, three, 3));
    // Null data is an error here because the length claims five bytes.
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueEx(h, "D", 0, REG_BINARY, nullptr, 5));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegDeleteKey(h, ""));
    // One character over the limit. The data passed with it is a valid empty string, so only the
    // name can be the cause.
    const std::string longValueName(REG_MAX_VALUE_NAME + 1, 'n');
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueEx(h, longValueName.c_str(), 0, REG_SZ, three, 1));
    const std::string huge(REG_MAX_VALUE_SIZE + 1, 'x');
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueEx(h, "Gross", 0, REG_BINARY,
                                                     reinterpret_cast<const BYTE*>(huge.data()),
                                                     static_cast<DWORD>(huge.size())));
    RegCloseKey(h);
    // The handle was closed just before, and a second close must be noticed.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(h));
}

TEST_F(Registry, OldStyleDefaultValues)
{
    // The old call writes the default value of the named sub-key and creates the path, so
    // Quadrion.X now exists without a default of its own.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValue(HKEY_CLASSES_ROOT, "Quadrion.X\\CurVer", REG_SZ, "Quadrion.X.1", 0));
    char buf[64];
    LONG cb = sizeof buf;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValue(HKEY_CLASSES_ROOT, "quadrion.x\\curver", buf, &cb));
    EXPECT_STREQ("Quadrion.X.1", buf);
    // Twelve characters and the terminator; cb went in as the buffer size, which is why it is set
    // again before each query.
    EXPECT_EQ(13, cb);
    cb = sizeof buf;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValue(HKEY_CLASSES_ROOT, "Quadrion.X", buf, &cb)); // no default: empty
    EXPECT_STREQ("", buf);
    cb = sizeof buf;
    // A missing key is an error, unlike the existing key without a default above.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValue(HKEY_CLASSES_ROOT, "Nothing", buf, &cb));
}

TEST_F(Registry, WritesLeaveNoTemporaryFiles)
{
    HKEY h = Create(HKEY_CURRENT_USER, "Viel");
    // Fifty separate writes give any leftover temporary file many chances to show.
    for (int i = 0; i < 50; ++i)
        SetString(h, ("v" + std::to_string(i)).c_str(), std::string(100, 'a' + i % 26));
    RegCloseKey(h);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(m_dir))
        files.push_back(e.path().filename().string());
    // The order of a directory listing is unspecified, so the names are sorted before the
    // comparison.
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<std::string>{"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock"}), files);
    // A result of 0 means that the text stands at the very start of the file.
    EXPECT_EQ(0, std::string(ReadFile(m_dir / "HKEY_CURRENT_USER.reg")).rfind("Tramelo registry 1\n", 0));
}

TEST_F(Registry, ConcurrentWritersKeepEachOthersChanges)
{
    RegCloseKey(Create(HKEY_CURRENT_USER, "Shared"));
    std::vector<pid_t> kids;
    for (int p = 0; p < 4; ++p) {
        pid_t pid = fork();
        // Each child opens its own handle and leaves with _exit, which skips the cleanup that
        // belongs to the parent's test run.
        if (pid == 0) {
            HKEY k = nullptr;
            if (RegOpenKey(HKEY_CURRENT_USER, "Shared", &k))
                _exit(1);
            for (int i = 0; i < 20; ++i) {
                // The process number in the name keeps the children apart, so no write replaces
                // another one.
                std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
                if (RegSetValueEx(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2))
                    _exit(2);
            }
            _exit(0);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int status = 0;
        waitpid(pid, &status, 0);
        // Both parts are needed: a child killed by a signal has no valid exit status.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    HKEY k = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKey(HKEY_CURRENT_USER, "Shared", &k));
    // Four processes with 20 values each. A smaller number would mean that one writer saved over
    // the changes of another.
    EXPECT_EQ(80u, ValueNames(k).size());
    RegCloseKey(k);
}

TEST_F(Registry, DamagedFileReadsEmptyAndIsKeptAside)
{
    std::filesystem::create_directories(m_dir);
    // The header and the section line are intact and only the value line is broken, yet the whole
    // file has to count as unreadable.
    const std::string garbage = "Tramelo registry 1\n[Software]\n\"Name\"=sz:\"unterminated\n\x01\x02";
    {
        // The inner block closes the stream, so the bytes are on disk before the registry reads
        // them.
        std::ofstream f(m_dir / "HKEY_CURRENT_USER.reg", std::ios::binary);
        f << garbage;
    }
    HKEY h = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKey(HKEY_CURRENT_USER, "Software", &h));
    h = Create(HKEY_CURRENT_USER, "Software\\Neu");
    SetString(h, "Name", "ok");
    RegCloseKey(h);
    // The first write after the damage starts a new file; the old bytes must be found unchanged
    // beside it.
    EXPECT_EQ(garbage, ReadFile(m_dir / "HKEY_CURRENT_USER.reg.damaged"));
    int rc = InChild([] {
        HKEY k = nullptr;
        if (RegOpenKey(HKEY_CURRENT_USER, "Software\\Neu", &k))
            return 1;
        return GetString(k, "Name") == "ok" ? 0 : 2;
    });
    EXPECT_EQ(0, rc);

    // A foreign file is not ours to read either.
    {
        std::ofstream f(m_dir / "HKEY_LOCAL_MACHINE.reg", std::ios::binary);
        // This text lacks the header line that the registry's own files start with.
        f << "REGEDIT4\n[HKEY_LOCAL_MACHINE\\x]\n";
    }
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKey(HKEY_LOCAL_MACHINE, "x", &h));
}

TEST_F(Registry, UnwritableFolderFailsCleanly)
{
    std::filesystem::create_directories(m_dir.parent_path());
    {
        // Opening the stream is enough to create an empty file, and the folder can then not be
        // created at that path.
        std::ofstream f(m_dir); // a file where the folder should be
    }
    HKEY h = nullptr;
    EXPECT_EQ(ERROR_CANTWRITE, RegCreateKey(HKEY_CURRENT_USER, "x", &h));
    // Writing a value straight to the root fails in the same way, without any sub-key involved.
    EXPECT_EQ(ERROR_CANTWRITE, RegSetValueEx(HKEY_CURRENT_USER, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("a"), 2));
    // The failed create must leave no trace: the key is not to be found afterwards.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKey(HKEY_CURRENT_USER, "x", &h));
    std::filesystem::remove(m_dir);
}

} // namespace
