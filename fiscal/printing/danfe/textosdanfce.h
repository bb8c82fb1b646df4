#pragma once
#include <QString>

#include <initializer_list>
#include <utility>

namespace nvx::nfe {
class TNFe;
class TNvDFeDANFeReport;
}

namespace nvx::danfe {

class TNvNFeDANFCEClass;

// What the banded DANFC-e layouts (80 mm and A4) read of the document alike
// (the key's digits and the protocol's presence are the receipt's, formatosrecibo.h).
// The document printed: the one given, or the first of the linked fiscal
// component; raises ENvNFeException "Componente NvNFe não atribuído" without
// either.
const nfe::TNFe& DocumentoDANFCe(const nfe::TNvDFeDANFeReport& danfe, const nfe::TNFe* NFe);
// The consult address: the document's own, or the one of its state and
// environment from the linked component; empty without either.
QString UrlConsultaDANFCe(const nfe::TNvDFeDANFeReport& danfe, const nfe::TNFe& NFe);
// The QR code's text: the document's own (the one authorised), or built by
// the linked component; empty without either.
QString TextoQRCodeDANFCe(const nfe::TNvDFeDANFeReport& danfe, const nfe::TNFe& NFe);
// The job title: NomeDocumento, or the key's digits + "-cancelado" (when asked)
// + "-nfe.xml".
QString TituloDANFCe(const nfe::TNvDFeDANFeReport& danfe, const nfe::TNFe& NFe, bool cancelado);
// The PDF file of a job title: PathPDF + the title with the extension ".pdf".
QString ArquivoPDFDANFCe(const nfe::TNvDFeDANFeReport& danfe, const QString& titulo);
// The change printed: the document's, or the component's vTroco when it has none.
double TrocoDANFCe(const TNvNFeDANFCEClass& danfce, const nfe::TNFe& NFe);
// The consumer's street, number, complement, district and city, trimmed and
// joined by blanks.
QString EnderecoConsumidorDANFCe(const nfe::TNFe& NFe);
// The tax-burden sentence of the receipt: the separated form with
// trbSeparadamente and a positive sum, else (unless trbNenhum) the total one
// when the document's approximate tax is above 0; empty otherwise.
QString TributosDANFCe(const nfe::TNvDFeDANFeReport& danfe, const nfe::TNFe& NFe);
// The trimmed start followed by each trimmed part not blank, with the
// separator given before it (an address line).
QString JuntarPartesDANFCe(const QString& inicio, std::initializer_list<std::pair<QString, QString>> partes);

} // namespace nvx::danfe
