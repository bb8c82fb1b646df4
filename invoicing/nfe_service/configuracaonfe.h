#pragma once
// Brings the fiscal component into the state one operation needs (model, security
// providers, web-service waits, folders, emission form, certificate, NFC-e code) and
// chooses the month folder of the documents.
#include <QDate>
#include <QString>

#include <cstdint>

namespace nvx::db {
class Connection;
}

namespace nvx::nfe {
class TNvNFe;
}

namespace nvx::invoicing {

// The waits of the web services: 18 s a request, 5 s before the first result query,
// then 10 queries 3 s apart; and 20 s for the SAT coupon program's answer.
struct TemposServicoNFe {
    int TimeOut = 18000;
    uint32_t AguardarConsultaRet = 5000;
    int Tentativas = 10;
    uint32_t IntervaloTentativas = 3000;
    int EsperaSAT = 20000;
};

// What the issuing branch's company row says about issuing, read fresh at each use
// (another workstation may have changed the contingency mode).
struct EmpresaNFe {
    QString filial;
    QString estado;
    QString dirnfe;
    bool homologacao = false;
    int contingencia = 0;
    int contNFCe = 0;

    static EmpresaNFe Le(db::Connection& c, const QString& filial);
};

// BASE.SIMULANFE: issuing simulated without any call.
bool SimulacaoNFe(db::Connection& c);

// The company's NF-e folder as this workstation reaches it: "\" separators made "/",
// a relative value taken under the program folder, no final separator. A Windows
// value (a drive letter or "\\server\share") raises "A pasta das notas fiscais
// (DIRNFE) não é válida nesta estação: " + value.
QString PastaNotasFiscais(const QString& dirnfe, const QString& pastaPrograma);

class ConfiguracaoNFe {
public:
    // `pastaPrograma` with its final separator.
    ConfiguracaoNFe(nfe::TNvNFe& nfe, QString pastaPrograma);

    // Steps 1-10 for the document kind ("NE" NF-e, anything else NFC-e), the
    // operation and the date whose month folder is used. `formaSVC` is the
    // contingency service the main window chose ("SVC-AN", "SVC-RS"), empty or
    // "Normal" for none. Raises (folder, certificate password, state) with a
    // Portuguese message.
    void Configura(db::Connection& c, const QString& TpNF, const QString& Operacao, const QDate& vData, const QString& formaSVC);

    // The folders for `vData`: an empty DIRNFE becomes the program folder + "NFE"
    // (one bound update of the branch's row), the month folder is created and the
    // component saves documents and events there, reading schemas from the
    // program folder's "Schemas". Answers the month folder.
    QString DefineCaminho(db::Connection& c, const QDate& vData);

    const QString& caminhoXML() const { return caminhoXML_; }
    // The model of the last configuration; false before the first one.
    bool Configurada() const { return configurada_; }
    bool ModeloNFCe() const { return nfce_; }
    const QString& PastaPrograma() const { return pastaPrograma_; }
    void DefinePastaPrograma(const QString& pasta);

    TemposServicoNFe Tempos;

private:
    void Certificado(const QString& TpNF);

    nfe::TNvNFe& nfe_;
    QString pastaPrograma_;
    QString caminhoXML_;
    bool configurada_ = false;
    bool nfce_ = false;
};

} // namespace nvx::invoicing
