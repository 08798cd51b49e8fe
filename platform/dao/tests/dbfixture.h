/*
 * Creates SQLite files and reads them back through the plain SQLite interface, so that test data
 * and checks do not pass through the classes under test. MakeDb and Query each open and close a
 * connection of their own, so neither leaves one behind that could disturb a test.
 */
#pragma once
// Test databases built with SQLite directly, in the run's temporary folder.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class DbFixture : public ::testing::Test {
protected:
    static std::string Folder()
    {
        const char* d = std::getenv("TRAMELO_CONFIG_DIR");
        return d ? d : std::filesystem::temp_directory_path().string();
    }

    // A fresh database file made of the statements.
    std::string MakeDb(const std::string& name, const std::string& sql)
    {
        const std::string path = Folder() + "/" + name;
        // A file left by an earlier test would make CREATE TABLE fail. Removing one that does not
        // exist is no error.
        std::filesystem::remove(path);
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
        return path;
    }

    // One value of the first row of a query, as text ("NULL" for Null).
    static std::string Query(const std::string& path, const std::string& sql)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        std::string out = "<error>";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            out = "<none>";
            if (sqlite3_step(st) == SQLITE_ROW)
                out = sqlite3_column_type(st, 0) == SQLITE_NULL
                          ? "NULL"
                          : reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    // True is stored as -1. The four rows include an umlaut, an apostrophe and a Null number.
    static constexpr const char* kBeams =
        "CREATE TABLE BasicBeams (Name TEXT, A DOUBLE, Iy DOUBLE, E DOUBLE,"
        " HingeA BOOLEAN DEFAULT 0, HingeB BOOLEAN DEFAULT 0);"
        "INSERT INTO BasicBeams VALUES ('IPE 200', 28.5, 1940, 210000, -1, 0);"
        "INSERT INTO BasicBeams VALUES ('Träger', 60, 40000, 30000, 0, -1);"
        "INSERT INTO BasicBeams VALUES ('O''Brien', 1.5, 2.5, 3.5, 0, 0);"
        "INSERT INTO BasicBeams VALUES ('HEA 100', NULL, 349, 210000, -1, -1);";
};
