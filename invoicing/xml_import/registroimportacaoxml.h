#pragma once
#include <functional>

class QWidget;

namespace nvx::nfe {
class TNFe;
}

namespace nvx::invoicing {

struct RevisaoItensXML;

// The review of a sender's items read into DM->AuxPed: TFrmImpXMLDev for the exam
// return, TFrmImpXML for every other operation, filled with what the incoming-note
// header gives, over the loaded document `nfe`; true when the user confirmed.
bool RevisaItensXML(const RevisaoItensXML& r, const nfe::TNFe* nfe, QWidget* parent = nullptr);

// Makes the incoming-note header review its items on these screens, `documento`
// answering the document the issuing service has loaded (null when none); registers
// the pick dialogs by name ("TFrmPesqXML", "TfrmXMLDupl", "TFrmDivPct").
void registraTelasImportacaoXML(std::function<const nfe::TNFe*()> documento);

} // namespace nvx::invoicing
