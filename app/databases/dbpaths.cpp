/*
 * Finds the database files and keeps their paths in the registry. A read takes the stored text
 * and, when that is blank or unreadable, falls back to a default derived from the executable's
 * location. For the basic types this fallback has a side effect: it may create the user's copy on
 * disk.
 */
#include "app/databases/dbpaths.h"

#include "afx/file.h"
#include "reg/registrykey.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

const char* const kTramoDatabaseFilter = "Datenbanken (*.db)|*.db|Alle Dateien (*)|*||";

namespace {

fs::path ProgramFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable link the current directory stands in for the program folder.
    return ec ? fs::current_path(ec) : exe.parent_path();
}

// The user's copy of a shipped file; an existing copy is kept.
CString UserCopy(const char* file)
{
    std::error_code ec;
    const fs::path dir = fs::path(RegConfigDirectory());
    const fs::path target = dir / file;
    if (fs::exists(target, ec))
        return CString(target.string().c_str());
    const fs::path shipped = fs::path(AfxOsPath(TramoShareFolder().GetString())) / file;
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system and replaces the name in one step. The process id keeps two running programs from
    // writing the same temporary file.
    fs::create_directories(dir, ec);
    // A copy interrupted half way must never pass for the database.
    const fs::path temp = dir / (std::string(file) + ".tmp" + std::to_string(getpid()));
    if (fs::copy_file(shipped, temp, fs::copy_options::overwrite_existing, ec)) {
        // copy_file also copies the permissions, so a read-only shipped file would give a copy the
        // user cannot write to.
        fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        fs::rename(temp, target, ec);
    }
    // After a successful rename there is nothing left to remove; otherwise this clears the partial
    // copy.
    fs::remove(temp, ec);
    // When the copy failed, opening the path names the reason.
    return CString(target.string().c_str());
}

} // namespace

CString TramoShareFolder()
{
    // A program at /opt/t/bin/prog gives /opt/t/share/tramelo.
    return CString((ProgramFolder().parent_path() / "share" / "tramelo").string().c_str());
}

CString TramoDefaultDatabasePath(const char* value)
{
    const CString name(value ? value : "");
    if (name.CompareNoCase(kConfigDB) == 0)
        return UserCopy("basistypen.db");
    // Names compare without regard to case, and any name other than the two tested, null included,
    // ends at profile.db.
    const char* file = name.CompareNoCase(kMatDB) == 0 ? "material.db" : "profile.db";
    return CString((fs::path(AfxOsPath(TramoShareFolder().GetString())) / file).string().c_str());
}

CString TramoReadDatabasePath(const char* value)
{
    CString path;
    try {
        CRegistryKey key(HKEY_LOCAL_MACHINE, kTramoDatabasesKey);
        if (key.HasValue(value))
            path = key.QueryValue(value);
    } catch (const CRegistryKey::Exception& e) {
        // A key that is not there yet is no failure: the defaults stand in.
        if (e.GetError() != ERROR_FILE_NOT_FOUND)
            e.MessageBox();
    }
    // Trimming makes a value of blanks count as missing, so it also gets the default.
    path.Trim();
    return path.IsEmpty() ? TramoDefaultDatabasePath(value) : path;
}

BOOL TramoWriteDatabasePath(const char* value, const CString& path)
{
    try {
        CRegistryKey key(HKEY_LOCAL_MACHINE, kTramoDatabasesKey, true);
        key.SetValue(value, path.GetString());
        return TRUE;
    } catch (const CRegistryKey::Exception& e) {
        e.MessageBox();
        return FALSE;
    }
}
