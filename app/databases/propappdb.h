#pragma once
// Page "Datenbanken": the three database files, each with a browse button.
#include "ui/browseedit.h"
#include "ui/dialog.h"

class CPropAppDB : public CPropertyPage {
    DECLARE_DYNCREATE(CPropAppDB)
public:
    CPropAppDB();

    // Shows "ConfigDB", "MatDB" and "ZelvoDB" (or their shipped files).
    BOOL OnInitDialog() override;
    // Writes the three fields to "ConfigDB", "MatDB" and "ZelvoDB", in this order.
    void OnOK() override;

protected:
    CCJBrowseEdit m_editConfig;
    CCJBrowseEdit m_editMaterial;
    CCJBrowseEdit m_editProfile;
};
