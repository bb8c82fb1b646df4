#pragma once
#include "core/principal/conexaoftp.h"
#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace nvx::core {

// A daily export file of the catalog services, as the start-up runs it: the form
// of the exchange subsystem that writes, packs and sends the file of a period.
class ExportacaoDiaria {
public:
    virtual ~ExportacaoDiaria() = default;
    virtual void Config(const QDate& fim) = 0;
    // False when the file of the period was not written; Motivo then says why.
    virtual bool Cria(const QDate& fim, const QDate& inicio) = 0;
    virtual QString Motivo() const { return {}; }
    virtual bool TemVendas() = 0;          // the sales dataset VendasDia has rows
    virtual bool Compactar() { return true; }
    virtual bool Envia() { return true; }
    virtual QDate DtFim() const = 0;
    virtual void GravarDt(const QDate& data) = 0;
};

// The services of other subsystems that the start-up calls. Each subsystem puts
// its own in at registration; until then each answers as a service with nothing
// to do would.
struct ServicosInicio {
    // The catalog update check of the server workstation: the screen, opened
    // modally when a package is waiting on the update server.
    std::function<void()> AtualizacaoCatalogo = [] {};
    // The daily export forms of the catalog services.
    std::function<std::unique_ptr<ExportacaoDiaria>()> CriaYandeh = [] { return nullptr; };
    std::function<std::unique_ptr<ExportacaoDiaria>()> CriaEsphera = [] { return nullptr; };
    // The version notes in their new-version mode.
    std::function<void()> HistoricoVersao = [] {};
    // Sends the NFC-e issued off line; true when they were sent.
    std::function<bool()> EnviarNFCeOffLine = [] { return true; };
    // The long-lived service forms created after the main window (SQL console,
    // NF-e issuing service, supplier-API form).
    std::function<void()> CriaFormsServico = [] {};
    // The FTP client of the update server (version control and support packages);
    // null until the exchange subsystem gives its own.
    std::function<std::unique_ptr<ConexaoFtp>()> CriaFtp = [] { return std::unique_ptr<ConexaoFtp>(); };
};

ServicosInicio& servicosInicio();

// A certificate of a PKCS#12 file, as the company parameters list them to choose.
struct CertificadoLido {
    QString numeroSerie;
    QString razaoSocial;
    QString cnpj;
    QDate validade;
    QString certificadora;
};

// Writes the items of a new order into the order-item buffer AuxPed, calling
// `itemIncluido` after each row is posted so that the header adds it up.
using PreencheItensPedido = std::function<void(const std::function<void()>& itemIncluido)>;

// The services of other subsystems that screens of the core and the catalog call
// while they are open; as above, each answers as a service with nothing to do until
// its subsystem puts its own in.
struct ServicosTelas {
    // The stock that the online suppliers report for a barcode: for each supplier a
    // blank, its name, ": " and the stock; empty when no online supplier is set up.
    std::function<QString(const QString& isbn)> MostrarEstFFExt = [](const QString&) { return QString(); };
    // The NF-e issuing service: the status query of a document kind ("NE", "NC",
    // "CE"), which shows the component's own message when the service is down, and
    // the emission form of its fiscal component ("Normal", "SVC-AN", "SVC-RS").
    std::function<bool(const QString& tpnf)> StatusServicoNFe = [](const QString&) { return true; };
    std::function<void(const QString& forma)> DefineFormaEmissao = [](const QString&) {};
    // Replaces the file `remoto` of the folder of the FTP profile `perfil` with the
    // local file `local`: 1 done, 0 the transfer failed, -1 no connection (the FTP
    // service has said so itself).
    std::function<int(const QString& perfil, const QString& local, const QString& remoto)> PublicaArquivo =
        [](const QString&, const QString&, const QString&) { return -1; };
    // The certificates of the bytes of a PKCS#12 file opened with `senha` (`origem` is
    // its file name); false when the file does not open with that password.
    std::function<bool(const QByteArray& pfx, const QByteArray& senha, const QString& origem,
                       std::vector<CertificadoLido>& certificados)>
        LeCertificadosPFX = [](const QByteArray&, const QByteArray&, const QString&, std::vector<CertificadoLido>&) {
            return false;
        };
    // The discount percent of the registered customer `cliente` on the product `nbook`
    // of the publisher `editora` (`descCliProduto` the product's own customer discount);
    // none when the customer has no standard discount.
    std::function<std::optional<double>(const QString& cliente, const QString& nbook, double descCliProduto,
                                        const QString& editora)>
        DescontoCliente = [](const QString&, const QString&, double, const QString&) { return std::nullopt; };
    // A search screen added the current AuxPed row to the order that is open.
    std::function<void()> ItemIncluidoNoPedido = [] {};
    // The order screen on a new purchase from the supplier `fornecedor`, opened over
    // `parent` with the items `preenche` writes; true when the user saved it. False
    // also, after the order screen's message, when it could not open.
    std::function<bool(QWidget* parent, const QString& fornecedor, const PreencheItensPedido& preenche)>
        PedidoDeCompra = [](QWidget*, const QString&, const PreencheItensPedido&) { return false; };
};

ServicosTelas& servicosTelas();

} // namespace nvx::core
