// The HTML each kind of element writes, with the model data it asks the
// main program for.
#include "report/htmlfile.h"
#include "report/reportelement.h"
#include "report/reportpath.h"
#include "report/tramoclient.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace {

// ReadColumn treats this count like a negative one: it returns at once, and the column adds no
// rows.
constexpr short kNoResultCount = 31073;

const char* const kTableStart = "border=\"1\" cellpadding=\"0\" cellspacing=\"0\"";

// The values the main program answers for what does not exist.
bool IsFailure(double v) { return v == -99999.0 || v == -999999.0; }

// Every number in the tables passes through here, so a failure value shows as a dash instead of a
// false result. fmt must hold exactly one floating-point conversion: "%7.3f" turns 2.5 into "
// 2.500", while -99999.0 gives "-".
CString Num(const char* fmt, double v)
{
    if (IsFailure(v))
        return "-";
    CString s;
    s.Format(fmt, v);
    return s;
}

// The cast makes the argument match %d, which expects an int; on Windows long and int have the
// same size, so no digits are lost.
CString Int(long v)
{
    CString s;
    s.Format("%d", static_cast<int>(v));
    return s;
}

// These four only open or close one tag each. The caller has to pair them, and cells belong
// between RowStart and RowEnd.
void TableStart(CHtmlFile* f) { f->StartTag("table", "", kTableStart); }
void RowStart(CHtmlFile* f) { f->StartTag("tr", "", ""); }
void RowEnd(CHtmlFile* f) { f->EndTag("tr"); }
void TableEnd(CHtmlFile* f) { f->EndTag("table"); }

// The support kind of a node from its values in x, z and rotation; none for
// free nodes and springs.
const char* SupportKind(IWgvVertex& node)
{
    // The comparisons are exact, and just four patterns of -1 and 0 have a name. (-1, -1, 0) gives
    // "unverschieblich"; (0, 0, -1) matches none and gives nullptr, so ForEachSupport leaves that
    // node out.
    const double c1 = node.GetC(1), c2 = node.GetC(2), c6 = node.GetC(6);
    if (c1 == -1 && c2 == -1 && c6 == -1)
        return "eingespannt";
    if (c1 == -1 && c2 == -1 && c6 == 0)
        return "unverschieblich";
    if (c1 == -1 && c2 == 0 && c6 == 0)
        return "vertikal verschieblich";
    if (c1 == 0 && c2 == -1 && c6 == 0)
        return "horizontal verschieblich";
    return nullptr;
}

// A file name in a relative URL: what would end the path is encoded.
CString UrlPart(const CString& name)
{
    // The percent sign must be encoded too, or a name that contains "%20" would be decoded to a
    // blank by the browser. Working character by character keeps the percent signs added here from
    // being encoded again: "a#1.png" becomes "a%231.png".
    std::string out;
    for (char c : name.str()) {
        switch (c) {
        case '%': out += "%25"; break;
        case '#': out += "%23"; break;
        case '?': out += "%3F"; break;
        default: out += c;
        }
    }
    return CString(std::move(out));
}

// Lets the WriteCode methods run without a document: a null pointer is replaced by one static,
// default-constructed ITramo. Being static, it outlives the call, so the returned reference stays
// valid.
ITramo& Doc(ITramo* pTramo)
{
    static ITramo none;
    return pTramo ? *pTramo : none;
}

struct Head {
    const char* text;
    int width;
};

// A table start and its header row.
void TableWithHeader(CHtmlFile* f, std::initializer_list<Head> heads)
{
    // Leaves the table open after the header row. The caller adds its rows and must finish with
    // TableEnd.
    TableStart(f);
    RowStart(f);
    for (const Head& h : heads)
        f->WriteCell(h.text, h.width);
    RowEnd(f);
}

// The beams by number; numbers without a beam are skipped.
void ForEachBeam(IWgvSystem& system, const std::function<void(IWgvBalken&)>& fn)
{
    // Beam numbers run from 1 up to and including the count, unlike load pictures and load cases,
    // which are indexed from 0.
    const long beams = system.NoOfBeams();
    for (long i = 1; i <= beams; ++i) {
        IWgvBalken beam(system.Beam(i));
        if (beam.m_lpDispatch)
            fn(beam);
    }
}

// The nodes with a support kind, by number.
void ForEachSupport(IWgvSystem& system, const std::function<void(IWgvVertex&, const char*)>& fn)
{
    // Nodes are numbered from 1 as well. Both support tables go through this loop, so they list
    // the same nodes in the same order.
    const long nodes = system.NoOfKnodes();
    for (long i = 1; i <= nodes; ++i) {
        IWgvVertex node(system.Knode(i));
        if (!node.m_lpDispatch)
            continue;
        if (const char* kind = SupportKind(node))
            fn(node, kind);
    }
}

} // namespace

// ---------------------------------------------------------------- text

void CReportText::WriteCode(CHtmlFile* pFile, ITramo* pTramo)
{
    // The children are written after the end tag, so they follow this text in the page instead of
    // being nested in its tag.
    pFile->StartTag(m_strTag, "", "");
    pFile->WriteString(Anchor(m_strText));
    pFile->EndTag(m_strTag);
    WriteChildren(pFile, pTramo);
}

// ---------------------------------------------------------------- chart

void CReportChart::WriteCode(CHtmlFile* pFile, ITramo* pTramo)
{
    ITramo& doc = Doc(pTramo);
    // The picture is put into the page's own folder, which is why the image tag further down needs
    // the file name alone.
    const CString page = pFile->GetPagePath();
    const CString folder = ReportFolderOf(page);
    CString base = ReportFileNameOf(page);
    // Cuts the last four characters, a dot and a three-letter extension: "pos1.htm" becomes
    // "pos1". A name shorter than four characters gives an empty base instead of a negative
    // length.
    base = base.Left(std::max(0, base.GetLength() - 4));
    CString file;
    // The counter is shared by all elements and set to 0 by Start, so several charts on one page
    // get different files: "pos1_chart1.png", then "pos1_chart2.png".
    file.Format("%s_chart%d.png", base.GetString(), ++m_nPicture);
    // Without a folder no slash may be put in front, as the path would then start at the root.
    const CString picture = folder.IsEmpty() ? file : folder + "/" + file;

    // The layers belong to the picture opened here, so they have to be added before ClosePicture.
    doc.CreatePicture(picture, m_dScale);
    doc.AddSystemLayer(0, 0);
    if (!m_Layers.empty()) {
        // Moments are drawn with the opposite sign: a layer "M" with factor 1.0 is passed on as
        // -1.0. The stored factor is not changed, so the property page still shows 1.0.
        for (const CReportChartLayer& l : m_Layers)
            doc.AddResultLayer(l.m_strLoadCase, l.m_strType, l.m_strType == "M" ? -l.m_dFactor : l.m_dFactor);
    } else {
        // A chart without result layers shows two further system layers instead.
        doc.AddSystemLayer(0, 1);
        doc.AddSystemLayer(0, 2);
    }
    doc.ClosePicture();

    pFile->WriteParagraph(Anchor(m_strName));
    // Two encodings in this order: UrlPart for the characters special in a URL, then HtmlEscape
    // for those special in an attribute.
    pFile->WriteString("<img src=\"" + HtmlEscape(UrlPart(file)) + "\"border=\"0\" alt=\"" + HtmlEscape(m_strName) +
                       "\">");
    WriteChildren(pFile, pTramo);
}

// ---------------------------------------------------------------- table

void CReportTable::ReadColumn(ITramo* pTramo, const CString& loadCase, const CString& type, const CString& unit)
{
    ITramo& doc = Doc(pTramo);
    const short beam = static_cast<short>(m_nBeam);
    const short n = doc.GetResultCount(loadCase, beam, type);
    if (n == kNoResultCount || n < 0)
        return;
    // The column being read: the last one of this load case and type.
    size_t column = 0;
    for (size_t c = 0; c < m_Columns.size(); ++c)
        if (m_Columns[c].m_strType == type && m_Columns[c].m_strLoadCase == loadCase)
            column = c;
    // Results are indexed from 0. A point without a valid x has no place in the table and is
    // dropped, while one with only y missing keeps its row and shows a dash.
    for (short k = 0; k < n; ++k) {
        const double x = doc.GetResultX(loadCase, beam, k, type, unit);
        const double y = doc.GetResultY(loadCase, beam, k, type, unit);
        if (IsFailure(x))
            continue;
        // Keeps the rows in ascending x. The search stops at a row within 1e-8 of x, which is
        // reused, or at the first larger one, before which a new row goes: with rows at 0 and 2, x
        // = 1 lands between them and x = 3 is appended. The iterator is set anew after each
        // insertion, because the vector may have moved its storage.
        auto row = m_Rows.begin();
        for (; row != m_Rows.end(); ++row) {
            if (std::fabs(row->m_dX - x) <= 1e-8)
                break;
            if (row->m_dX > x) {
                row = m_Rows.insert(row, CReportTableRow{x, {}});
                break;
            }
        }
        if (row == m_Rows.end()) {
            m_Rows.push_back(CReportTableRow{x, {}});
            row = m_Rows.end() - 1;
        }
        CString text = IsFailure(y) ? CString("-") : Num("%10.3f", y);
        // A row grows only as far as the column being read, so a new row met in column 2 gets
        // three cells, the first two empty. WriteCode fills up rows that stay shorter.
        if (row->m_Cells.size() <= column)
            row->m_Cells.resize(column + 1);
        CString& cell = row->m_Cells[column];
        // Two results at the same x, as at a jump, share one cell: 5 and then -3 are shown as
        // 5.000 / -3.000, each with its padding. A value that reads the same as the cell is not
        // repeated.
        if (cell.IsEmpty())
            cell = text;
        else if (cell != text)
            cell = cell + " / " + text;
    }
}

void CReportTable::WriteCode(CHtmlFile* pFile, ITramo* pTramo)
{
    // Rows are rebuilt on each writing; left over from an earlier one, their old texts would be
    // joined with the new values. All columns are read before the first row is written, since a
    // later column can still insert an x between existing rows.
    m_Rows.clear();
    for (size_t c = 0; c < m_Columns.size(); ++c) {
        const CReportTableColumn col = m_Columns[c];
        ReadColumn(pTramo, col.m_strLoadCase, col.m_strType, col.m_strUnit);
    }
    pFile->WriteParagraph(Anchor(m_strName));
    TableStart(pFile);
    RowStart(pFile);
    pFile->WriteCell("x [m]", 80);
    for (const CReportTableColumn& col : m_Columns) {
        CString head;
        head.Format("%s [%s]", HtmlEscape(col.m_strType).GetString(), HtmlEscape(col.m_strUnit).GetString());
        pFile->WriteCell(head, 150);
    }
    RowEnd(pFile);
    for (const CReportTableRow& row : m_Rows) {
        RowStart(pFile);
        pFile->WriteCell(Num("%7.3f", row.m_dX), 80);
        // Runs over the columns, not over the row's cells, so that each row has as many cells as
        // the header.
        for (size_t c = 0; c < m_Columns.size(); ++c)
            pFile->WriteCell(c < row.m_Cells.size() ? row.m_Cells[c] : CString(), 150);
        RowEnd(pFile);
    }
    TableEnd(pFile);
    WriteChildren(pFile, pTramo);
}

// ---------------------------------------------------------------- support reactions

void CReportSupportResult::WriteCode(CHtmlFile* pFile, ITramo* pTramo)
{
    ITramo& doc = Doc(pTramo);
    IWgvSystem system(doc.Structure("Hi"));
    pFile->WriteParagraph(Anchor(m_strName));
    TableWithHeader(pFile, {{"Knoten", 50}, {"H [KN]", 150}, {"V [KN]", 150}, {"M [KNm]", 150}});
    ForEachSupport(system, [&](IWgvVertex& node, const char* kind) {
        // Copied into a CString so that the comparisons below compare the text and not the
        // pointers.
        const CString what = kind;
        const long no = node.No();
        const short n = static_cast<short>(no);
        // Fetches one component for this node; Num turns a failure value into a dash.
        auto value = [&](const char* component, const char* unit) {
            return Num("%7.3f", doc.GetSupportResult(m_strLoadCase, n, component, unit));
        };
        RowStart(pFile);
        pFile->WriteCell(Int(no), 50);
        // Only directions the support holds are asked for. A node "vertikal verschieblich" shows
        // its H value and dashes for V and M; M appears only for "eingespannt".
        pFile->WriteCell(what == "horizontal verschieblich" ? CString("-") : value("H", "KN"), 150);
        pFile->WriteCell(what == "vertikal verschieblich" ? CString("-") : value("V", "KN"), 150);
        pFile->WriteCell(what == "eingespannt" ? value("M", "KNm") : CString("-"), 150);
        RowEnd(pFile);
    });
    TableEnd(pFile);
}

// ---------------------------------------------------------------- lists

void CReportBeam::WriteCode(CHtmlFile* pFile, ITramo* pTramo)
{
    IWgvSystem system(Doc(pTramo).Structure("Hi"));
    // The literal is split after the umlaut's two UTF-8 bytes because "b" and "e" are hex digits
    // and would be taken into the escape \xA4. "Länge" below needs no split, as "n" is not one.
    pFile->WriteH2("<a name=\"St\xC3\xA4" "be\">St\xC3\xA4" "be</a>");
    TableWithHeader(pFile, {{"Balken", 50},
                            {"L\xC3\xA4nge [m]", 100},
                            {"A [cm<SUP>2</SUP>]", 150},
                            {"Iy [cm<SUP>4</SUP>]", 150},
                            {"E-Modul [MNm]", 150}});
    ForEachBeam(system, [&](IWgvBalken& beam) {
        RowStart(pFile);
        pFile->WriteCell(Int(beam.No()), 50);
        pFile->WriteCell(Num("%10.2f", beam.Length()), 100);
        pFile->WriteCell(Num("%10.2f", beam.GetAttribute("A", "")), 150);
        pFile->WriteCell(Num("%10.2f", beam.GetAttribute("I", "")), 150);
        pFile->WriteCell(Num("%10.2f", beam.GetAttribute("E", "")), 150);
        RowEnd(pFile);
    });
    TableEnd(pFile);
}

void CReportSupport::WriteCode(CHtmlFile* pFile, ITramo* pTramo)
{
    IWgvSystem system(Doc(pTramo).Structure("Hi"));
    pFile->WriteH2("<a name=\"Auflager\">Auflager</a>");
    TableWithHeader(pFile, {{"Knoten", 50}, {"Lagerungsart", 100}});
    // The kind comes from SupportKind as a fixed text without special characters, so it needs no
    // escaping.
    ForEachSupport(system, [&](IWgvVertex& node, const char* kind) {
        RowStart(pFile);
        pFile->WriteCell(Int(node.No()), 50);
        pFile->WriteCell(kind, 150);
        RowEnd(pFile);
    });
    TableEnd(pFile);
}

void CReportLoad::WriteCode(CHtmlFile* pFile, ITramo* pTramo)
{
    IWgvSystem system(Doc(pTramo).Structure("Hi"));
    pFile->WriteH2(CString("<a name=\"Lastbilder\">") + "Lastbilder" + "</a>");
    TableWithHeader(pFile, {{"Name", 100}, {"Balken/Knoten", 100}, {"Last", 300}});
    const long pictures = system.NoOfLoadpictures();
    // Load pictures and the loads placed in them are indexed from 0. A picture in which nothing is
    // placed gives no row.
    for (long p = 0; p < pictures; ++p) {
        IWgvLoadPicture picture(system.LoadPicture(p));
        if (!picture.m_lpDispatch)
            continue;
        const CString pictureName = HtmlEscape(picture.Name());
        const long placed = picture.Count();
        for (long j = 0; j < placed; ++j) {
            // The three wrappers describe one placement: the load and the beam or node it acts on.
            // A null m_lpDispatch tells which of the two is absent.
            IWgvBalken beam(picture.Beam(j));
            IWgvVertex node(picture.Knode(j));
            IWgvLast load(picture.Load(j));
            RowStart(pFile);
            pFile->WriteCell(pictureName, 100);
            if (beam.m_lpDispatch)
                pFile->WriteCell("Balken " + Int(beam.No()), 100);
            if (node.m_lpDispatch)
                pFile->WriteCell("Knoten " + Int(node.No()), 100);
            pFile->WriteCell(HtmlEscape(load.Name()), 300);
            RowEnd(pFile);
            // A second row with two empty cells puts the load's type below its name in the third
            // column.
            RowStart(pFile);
            pFile->WriteCell("", 100);
            pFile->WriteCell("", 100);
            pFile->WriteCell(HtmlEscape(load.Type()), 300);
            RowEnd(pFile);
            // Without a beam or node the values are left out; the name and type rows are already
            // written by then.
            if (!beam.m_lpDispatch && !node.m_lpDispatch)
                continue;
            // The beam's length is needed only to find the position of a value along it, so for a
            // node it stays 0 and no position is printed.
            const double length = beam.m_lpDispatch ? beam.Length() : 0.0;
            const long values = load.CountLoadValues();
            // Load values count from 1, unlike the placements in the loop around them. On a beam,
            // value 5 at position 2 reads "Lastwert   5.000 KN an Stelle x =   2.000 m".
            for (long k = 1; k <= values; ++k) {
                CString text;
                if (beam.m_lpDispatch)
                    text.Format("Lastwert %7.3f KN an Stelle x = %7.3f m", load.LoadValue(k), load.LoadPos(k, length));
                else
                    text.Format("Lastwert %7.3f KN", load.LoadValue(k));
                RowStart(pFile);
                pFile->WriteCell("", 100);
                pFile->WriteCell("", 100);
                pFile->WriteCell(text, 300);
                RowEnd(pFile);
            }
        }
    }
    TableEnd(pFile);

    pFile->WriteH2(CString("<a name=\"Lastf\xC3\xA4lle\">") + "Lastf\xC3\xA4lle" + "</a>");
    TableWithHeader(pFile, {{"Name", 100}, {"Lastbild", 100}, {"Faktor", 100}});
    const long cases = system.NoOfLoadcases();
    // Each load case gives one row per load picture it combines, with the case's name repeated and
    // the picture's own factor. A case without pictures does not appear.
    for (long i = 0; i < cases; ++i) {
        IWgvLoadCase loadCase(system.LoadCase(i));
        if (!loadCase.m_lpDispatch)
            continue;
        const CString caseName = HtmlEscape(loadCase.Name());
        const long n = loadCase.Count();
        for (long k = 0; k < n; ++k) {
            IWgvLoadPicture picture(loadCase.LoadPicture(k));
            RowStart(pFile);
            pFile->WriteCell(caseName, 100);
            pFile->WriteCell(HtmlEscape(picture.Name()), 100);
            pFile->WriteCell(Num("%7.3f", loadCase.LoadPictureFactor(k)), 100);
            RowEnd(pFile);
        }
    }
    TableEnd(pFile);
}

void CReportMaterial::WriteCode(CHtmlFile* pFile, ITramo* pTramo)
{
    IWgvSystem system(Doc(pTramo).Structure("Hi"));
    // The visible heading is the element's name and therefore escaped, while the anchor stays
    // fixed, so renaming the element does not break links to it.
    pFile->WriteH2(CString("<a name=\"Material\">") + HtmlEscape(m_strName) + "</a>");
    TableWithHeader(pFile, {{"Balken", 80}, {"E-Modul [MNm]", 150}});
    ForEachBeam(system, [&](IWgvBalken& beam) {
        RowStart(pFile);
        pFile->WriteCell(Int(beam.No()), 80);
        pFile->WriteCell(Num("%10.2f", beam.GetAttribute("E", "")), 150);
        RowEnd(pFile);
    });
    TableEnd(pFile);
}

void CReportCross::WriteCode(CHtmlFile* pFile, ITramo* pTramo)
{
    IWgvSystem system(Doc(pTramo).Structure("Hi"));
    pFile->WriteH2("<a name=\"Querschnitt\">Querschnitte</a>");
    TableWithHeader(pFile, {{"Balken", 50}, {"A [cm<SUP>2</SUP>]", 100}, {"Iy [cm<SUP>4</SUP>]", 100}});
    ForEachBeam(system, [&](IWgvBalken& beam) {
        RowStart(pFile);
        pFile->WriteCell(Int(beam.No()), 50);
        pFile->WriteCell(Num("%10.2f", beam.GetAttribute("A", "")), 150);
        pFile->WriteCell(Num("%10.2f", beam.GetAttribute("I", "")), 150);
        RowEnd(pFile);
    });
    TableEnd(pFile);
}
