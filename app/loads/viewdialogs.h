#pragma once
// The structure view asks its two small load questions through these dialogs:
// where a cut or deleted beam load goes ("Löschen der Last") and which of the
// system's loads is placed again ("Last auswählen").
void LoadsConnectView();
