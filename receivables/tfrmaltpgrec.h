#pragma once
#include "core/forms/tfrmperg.h"
#include "platform/db/query.h"
#include "receivables/alteracaorecebimento.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::receivables {

// "Alteração de Recebimento/Pagamento": a recorded sale, purchase or quote chosen,
// checked, its titles loaded with the realised ones marked, and handed to the
// payment-form dialog.
class TFrmAltPgRec : public core::TFrmPerg {
public:
    explicit TFrmAltPgRec(QWidget* parent = nullptr);
    ~TFrmAltPgRec() override;

    core::GrupoRadio* OD;
    QLineEdit* Ped;
    QLabel* LblNF;
    QLineEdit* NF;
    QLabel* LblParte;
    QLineEdit* DBCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QLineEdit* dtInicio;
    QLineEdit* dtFim;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;
    QTableView* Grid;
    db::Query AxCtr;

    QString vPedOrc = QStringLiteral("nped");
    QString vTipo = QStringLiteral("C");
    int vNFecha = 0;

    void FormShow();
    void ODClick();
    void BtnFiltrarClick();
    void BtnCFClick();
    void DBCFChange();
    void BtnLimparClick();
    void BtnOKClick() override;

protected:
    void formShow() override { FormShow(); }

private:
    TipoOperacao tipo() const;
    void periodoPadrao();
    // Opens the list on `condicao` (its values bound by name); the period and party
    // criteria, or the chosen operation's keys.
    void abreLista(const QString& condicao, const QVariantMap& valores);
    OperacaoPagamento operacaoDaLinha();
    QString condicao_;
    QVariantMap valores_;
};

} // namespace nvx::receivables
