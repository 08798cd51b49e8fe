/*
 * Records the drawing calls in an in-memory enhanced metafile and turns it into a PNG in WritePng,
 * which closes the recording, so a picture can be written only once.
 */
#include "app/picture.h"

#include "app/rgbimage.h"
#include "gdi/metafiledc.h"
#include "image/imglib.h"

namespace {

// The drawing recorded in memory; the raster is made only at the end.
class CMetaPicture : public CTramoPicture {
public:
    CMetaPicture() { m_bRecording = m_dc.CreateEnhanced(nullptr, nullptr, "Tramelo") != FALSE; }
    CDC* GetDC() override { return &m_dc; }
    BOOL WritePng(const CString& path) override
    {
        if (!m_bRecording)
            return FALSE;
        // Dropped before closing, so a second WritePng returns FALSE instead of closing again.
        m_bRecording = false;
        HENHMETAFILE mf = m_dc.CloseEnhanced();
        if (!mf)
            return FALSE;
        CRgbImage image;
        UINT err = image.ReadMetaFile(mf);
        // CloseEnhanced hands over the handle, so it is freed even when reading failed.
        DeleteEnhMetaFile(mf);
        if (err == IMG_OK)
            err = image.WriteFile(path, CRgbImage::kPng);
        return err == IMG_OK;
    }

private:
    CMetaFileDC m_dc;
    bool m_bRecording = false;
};

} // namespace

std::unique_ptr<CTramoPicture> TramoCreatePicture()
{
    auto p = std::make_unique<CMetaPicture>();
    return p;
}
