// Qt's own dialogs in German once the translation is installed.
#include "ui/app.h"
#include "ui/wnd.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(QtTranslation, GermanTextsOfQtsOwnDialogs)
{
    AfxEnsureQtApp();
    ASSERT_TRUE(AfxInstallQtTranslation("de"));
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Size").toStdString(), "Größe");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open").toStdString(), "&Öffnen");
    // Installed twice: still one translator, still German.
    ASSERT_TRUE(AfxInstallQtTranslation("de"));
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Size").toStdString(), "Größe");
    EXPECT_FALSE(AfxInstallQtTranslation("xx-keine"));
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Size").toStdString(), "Größe");
}
