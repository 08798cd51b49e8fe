// Writes a database file of tables from text files: each file "T.csv" is
// the table T, its first line the field names (each "Name" or "Name:type";
// "Name" is text, every other field a double unless it says otherwise),
// each further line one record; an empty value is Null.
//
//   tramelo-mkdb profile.db IPE.csv HEA.csv HEB.csv
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Cuts at each comma and knows no quoting, so a value cannot hold a comma itself. It starts with
// one empty value: "a,,b" gives three values, "a," gives two and an empty line gives one. Dropping
// '\r' keeps files with CRLF line ends from carrying it into the last value.
std::vector<std::string> SplitLine(const std::string& line)
{
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ',')
            out.emplace_back();
        else if (c != '\r')
            out.back() += c;
    }
    return out;
}

// Makes an SQL identifier of a table or field name, doubling quotes inside it: a"b becomes "a""b".
std::string Quote(const std::string& name)
{
    std::string q = "\"";
    for (char c : name)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

bool Exec(sqlite3* db, const std::string& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK)
        return true;
    // SQLite allocates the message, so it has to go back through sqlite3_free.
    std::fprintf(stderr, "tramelo-mkdb: %s\n", err ? err : "?");
    sqlite3_free(err);
    return false;
}

bool AddTable(sqlite3* db, const fs::path& csv)
{
    std::ifstream in(csv);
    std::string line;
    if (!in || !std::getline(in, line)) {
        std::fprintf(stderr, "tramelo-mkdb: %s cannot be read\n", csv.c_str());
        return false;
    }
    std::vector<std::string> names, types;
    for (const std::string& f : SplitLine(line)) {
        const size_t colon = f.find(':');
        names.push_back(f.substr(0, colon));
        // A type after the colon wins: "Nr:INTEGER" is INTEGER, "Name" is TEXT, "h" is DOUBLE.
        // Without a colon, substr(0, npos) above has taken the whole field as the name.
        types.push_back(colon != std::string::npos ? f.substr(colon + 1) : names.back() == "Name" ? "TEXT" : "DOUBLE");
    }
    const std::string table = csv.stem().string();
    std::string create = "CREATE TABLE " + Quote(table) + " (";
    std::string insert = "INSERT INTO " + Quote(table) + " VALUES (";
    for (size_t i = 0; i < names.size(); ++i) {
        create += (i ? ", " : "") + Quote(names[i]) + " " + types[i];
        insert += i ? ", ?" : "?";
    }
    if (!Exec(db, create + ")"))
        return false;
    sqlite3_stmt* st = nullptr;
    // Prepared after the table exists, since SQLite resolves the table name here, and then reused
    // for each record.
    if (sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &st, nullptr) != SQLITE_OK)
        return false;
    int lineNo = 1;
    bool ok = true;
    while (ok && std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line == "\r")
            continue;
        const std::vector<std::string> values = SplitLine(line);
        if (values.size() != names.size()) {
            std::fprintf(stderr, "%s:%d: %zu values for %zu fields\n", csv.c_str(), lineNo, values.size(), names.size());
            ok = false;
            break;
        }
        // A statement that has been stepped must be reset before it takes new bindings.
        sqlite3_reset(st);
        for (size_t i = 0; i < values.size(); ++i) {
            // SQLite counts parameters from 1.
            const int k = static_cast<int>(i) + 1;
            if (values[i].empty())
                sqlite3_bind_null(st, k);
            else if (types[i].rfind("TEXT", 0) == 0)
                sqlite3_bind_text(st, k, values[i].c_str(), -1, SQLITE_TRANSIENT);
            else {
                size_t used = 0;
                double v = 0;
                // stod throws on text that is no number or out of range; used then stays 0 and the
                // length test rejects the value. It also rejects a partial read: "12x" uses 2 of 3
                // characters.
                try {
                    v = std::stod(values[i], &used);
                } catch (...) {
                }
                if (used != values[i].size()) {
                    std::fprintf(stderr, "%s:%d: '%s' is no number\n", csv.c_str(), lineNo, values[i].c_str());
                    ok = false;
                    break;
                }
                sqlite3_bind_double(st, k, v);
            }
        }
        if (ok && sqlite3_step(st) != SQLITE_DONE)
            ok = false;
    }
    // Needed on failure too, because sqlite3_close refuses while a statement is still open.
    sqlite3_finalize(st);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: tramelo-mkdb <database> <table.csv>...\n");
        return 2;
    }
    const fs::path target = argv[1];
    const fs::path temp = target.string() + ".tmp";
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // Tables left in an old temporary file would make CREATE TABLE fail.
    fs::remove(temp, ec);
    sqlite3* db = nullptr;
    // One transaction spans all the tables, which spares a commit for each record.
    bool ok = sqlite3_open(temp.c_str(), &db) == SQLITE_OK && Exec(db, "BEGIN");
    for (int i = 2; ok && i < argc; ++i)
        ok = AddTable(db, argv[i]);
    ok = ok && Exec(db, "COMMIT");
    sqlite3_close(db);
    // A half-written file never takes the shipped file's name.
    if (ok)
        fs::rename(temp, target, ec);
    // After a good build ec holds the result of the rename, which clears it on success.
    if (!ok || ec) {
        fs::remove(temp, ec);
        return 1;
    }
    return 0;
}
