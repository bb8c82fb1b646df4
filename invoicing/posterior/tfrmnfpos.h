#pragma once
#include "core/forms/tfrmbase.h"

#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <QVariantMap>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace nvx::core {
class ListaMarcacao;
}

namespace nvx::invoicing {

// "Nota Fiscal Posterior": the orders of a customer, supplier or branch recorded
// without an invoice; the marked ones are invoiced together on the details screen
// ("&N. Fiscal") or one NF-e each in a batch ("&Lote NFe") with its log.
class TFrmNFPos : public core::TFrmBase {
public:
    explicit TFrmNFPos(QWidget* parent = nullptr);
    ~TFrmNFPos() override;

    void FormShow();
    void ODClick();
    // Lists the orders (an order number typed that gives one row opens its details).
    void BtnFiltrarClick();
    // The list read again, marks cleared; false after "Não existem ..." when empty.
    bool Listar();
    void BtnVisClick();
    bool EmiteNF(const QString& vOP, const QString& vPed, bool AltFat);
    void BtnListaClick();
    void FormClose();

    // The batch of the marked orders in document type `TpEmissao` ("NE", or "NC" for the
    // event screen's NFC-e).
    void Lote(const QString& TpEmissao);

    QLineEdit *Ped, *DBCF;
    QComboBox* OD;
    QLabel *LblCF, *Qtde;
    QDateEdit *dtInicio, *dtFim;
    QPushButton *BtnFiltrar, *BtnVis, *BtnLista, *BtnSair;
    QPlainTextEdit* Memo;
    core::ListaMarcacao* Lista;

    int NFEmitida = 0, NFRecusada = 0, NFNaoGerada = 0;
    // The wait between two asks of a service that is down (5 minutes).
    int IntervaloServico = 300000;
    QString vNomeArq = QStringLiteral("movcli");
    QString vTipo = QStringLiteral("C");

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }

    // What the event screen changes.
    virtual QString condicoes(QVariantMap& params) const;
    virtual bool emiteNota(int nped, const QString& tpEmissao); // EmiteLote
    virtual QString resumo() const;
    virtual bool operacaoDoLote(const QString& op) const { return op == QLatin1String("2"); }
    bool evento_ = false;
    QString tipoLote_ = QStringLiteral("NE");

    void log(const QString& linha);
    // Waits on a timer, the window kept painted, until the service answers or the
    // user stops the batch; false when stopped. Right after an authorisation of this
    // batch the service is known to answer and is not asked again.
    bool esperaServico(const QString& tpnf);
    bool parar_ = false;
    bool emLote_ = false;
    // Since the last protocol the service gave in this batch (invalid when the last
    // document was not authorised by it).
    QElapsedTimer ultimaAutorizacao_;
    // The batch's series and the company's state, read once at its start.
    QString serieLote_, estadoEmpresa_;

private:
    void marcaTodas(bool);
};

} // namespace nvx::invoicing
