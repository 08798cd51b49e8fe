// Report positions with their element trees, read as a stored report holds
// them and written again.
#include "fuzz/registry.h"

#include "report/reportcontent.h"
#include "report/reportelement.h"
#include "report/reportpos.h"

#include <memory>

namespace {

// Reads one object of the CReportFile family and stores it again to exercise the writer. The
// rewritten bytes are dropped, and the answer depends on the read alone. The writing runs outside
// FuzzLoad, so an exception there is not turned into a refusal.
bool ReadPosition(const uint8_t* data, size_t size)
{
    std::unique_ptr<CObject> pos;
    const bool whole = FuzzLoad(data, size, [&](CArchive& ar) {
        pos.reset(ar.ReadOwnedObject(RUNTIME_CLASS(CReportFile)));
    });
    if (pos)
        FuzzStore([&](CArchive& ar) { ar.WriteObject(pos.get()); });
    return whole;
}

std::vector<std::string> PositionSeeds()
{
    CReportPosTramelo pos("/proj/frame.wgv");
    pos.m_strName = "frame (Tramelo)";
    pos.m_strPath = "/proj/frame_report.htm";
    pos.SetStyle("bericht.css");
    // Nothing here deletes the tree: each element goes to its parent by AddChild and the root to
    // the position by SetRoot.
    auto* root = new CReportElement("", "BODY", "statischer Bericht");
    auto* text = new CReportText("H1", "Systemdaten", "System");
    auto* chart = new CReportChart("Momentenverlauf");
    chart->AddChart("LF 1", "M");
    chart->AddChart("LF 1", "u+w");
    text->AddChild(chart);
    text->AddChild(new CReportBeam("Liste der Balken"));
    text->AddChild(new CReportSupport("Liste der Auflager"));
    root->AddChild(text);
    auto* table = new CReportTable("Balken 1", 1);
    table->AddCol("LF 1", "M", "KNm");
    table->AddCol("LF 1", "w", "mm");
    root->AddChild(table);
    // The literal is split because a hex escape takes every hex digit that follows; unsplit, the f
    // of "fte" would join \xA4.
    root->AddChild(new CReportSupportResult("Auflagerkr\xC3\xA4" "fte", "LF 1"));
    root->AddChild(new CReportLoad("Lasten"));
    root->AddChild(new CReportMaterial("Material"));
    root->AddChild(new CReportCross("Querschnitte"));
    pos.SetRoot(root);
    CReportContent contents("/proj/inhalt.htm", "Inhalt");
    // Two seeds of different classes, both read back through ReadPosition.
    return {FuzzStore([&](CArchive& ar) { ar.WriteObject(&pos); }),
            FuzzStore([&](CArchive& ar) { ar.WriteObject(&contents); })};
}

const FuzzRegistration position("report", ReadPosition, PositionSeeds);

} // namespace
