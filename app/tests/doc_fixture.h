/*
 * Gives document tests a scratch folder, documents they need not delete, and a ready-made frame to
 * fill them with. DocTest clears the scripted dialog answers before and after a test, so leftovers
 * do not reach the next one, and TearDown deletes what NewDoc handed out. Build fills a document
 * in memory, while the byte helpers let a test read, damage and rewrite files. OleContents has
 * python3-olefile read a saved file, so an error shared by the program's own writer and reader can
 * still show.
 */
#pragma once
// Structure documents made in memory, files in a scratch folder, and the
// compound-file view of a second reader (python3-olefile).
#include "app/tramodoc.h"

#include "model/lastfall.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvlastlinie.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "ui/commdlg.h"
#include "ui/script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace doctest {

using Bytes = std::vector<unsigned char>;

inline Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The stream "Contents" as python3-olefile reads it; empty when it cannot.
inline Bytes OleContents(const std::string& path, bool* ok = nullptr)
{
    const std::string out = path + ".contents";
    // Both paths stand in single quotes, so neither may contain one. raise_defects makes olefile
    // throw at format errors it would otherwise tolerate, and Python then ends with a nonzero
    // code.
    const std::string cmd = "/usr/bin/python3 -c 'import sys, olefile; "
                            "o = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT); "
                            "open(sys.argv[2], \"wb\").write(o.openstream(\"Contents\").read())' '" +
                            path + "' '" + out + "' 2>/dev/null";
    const int rc = std::system(cmd.c_str());
    if (ok)
        *ok = rc == 0;
    Bytes b = rc == 0 ? ReadBytes(out) : Bytes();
    std::filesystem::remove(out);
    return b;
}

inline int Int32At(const Bytes& b, size_t at)
{
    if (b.size() < at + 4)
        return -1;
    // Little-endian: 03 00 00 00 gives 3. The top byte is shifted as unsigned, because 0x80 or
    // more would not fit a signed int.
    return static_cast<int>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<unsigned>(b[at + 3]) << 24));
}

class DocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxScript().Clear();
        AfxScript().messageBoxTexts.clear();
        // A parameterised test's name contains a slash, as in LeaveTheOpenDocumentAsItWas/Missing,
        // so the folder can be nested and needs create_directories. The process id keeps parallel
        // runs apart.
        dir = std::filesystem::temp_directory_path() /
              ("tramelo-doc-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        for (CTramoDoc* d : docs)
            delete d;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        AfxScript().Clear();
    }

    CTramoDoc* NewDoc()
    {
        auto* d = new CTramoDoc;
        // The fixture owns the document. With auto-delete on, closing its last frame would delete
        // it, and TearDown would delete it again.
        d->m_bAutoDelete = FALSE;
        EXPECT_TRUE(d->OnNewDocument());
        docs.push_back(d);
        return d;
    }

    std::string Path(const char* name) const { return (dir / name).string(); }

    // A frame of n beams in a row on two supports, one load picture with a
    // uniform load on every beam, one load case.
    static void Build(CTramoDoc* doc, int n, double length = 4.0)
    {
        CWgvSystem* sys = doc->GetSystem();
        std::vector<CWgvVertex*> nodes;
        // n beams need n + 1 nodes, hence the <=. With n = 3 and length 4 they lie at 0, 4, 8 and
        // 12 and are numbered 1 to 4.
        for (int i = 0; i <= n; ++i)
            nodes.push_back(new CWgvVertex(i * length, 0.0, 0.0, i + 1));
        nodes.front()->SetSupport(new CWgvDof(32815));
        nodes.back()->SetSupport(new CWgvDof(32813));
        auto* picture = new CWgvLoadPicture("Eigengewicht");
        sys->AddLoadPicture(picture);
        for (int i = 0; i < n; ++i) {
            auto* beam = new CWgvBalken(nodes[i], nodes[i + 1], sys->GetBeamCounter() + 1);
            beam->SetA(100.0);
            beam->SetIy(10000.0);
            beam->SetE(210000.0);
            sys->AddBeamObject(beam);
            auto* load = new CWgvGleichlast("g", 3.14159265358979 / 2.0, 10.0);
            // The load is entered twice: in the system, and in the picture together with the beam
            // it acts on.
            sys->AddBeamLoad(load);
            picture->AddBeamLoad(beam, load);
        }
        auto* lc = new CWgvLoadCase("LF 1");
        lc->AddLoadPicture(picture, 1.35);
        sys->AddLoadCase(lc);
    }

    std::filesystem::path dir;
    std::vector<CTramoDoc*> docs;
};

} // namespace doctest
