#pragma once
#include "core/forms/tfrmmanpagecontrol.h"
#include <QDate>
#include <QVariantMap>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::db {
class Query;
}

namespace nvx::exchange::webshop {

// The site-order screens' list page: the period, shop number, customer name and
// payment-form filters over the web-shop orders of the logged-in branch, with the
// first criterion given (the system's order number, else the shop number, else the
// period and, from the button, the name) bound as parameters. Each screen gives its
// columns and the conditions that always hold.
class TFrmListaSite : public nvx::core::TFrmManPageControl {
public:
    // `sqlLista`: the select over "ctrped c" and "cliforn cl", ending in "where ".
    TFrmListaSite(const QString& sqlLista, QWidget* parent);

    void BtnFiltrarClick();
    void EdtNomeChange();
    virtual void BtnLimparClick();
    void DBFPGChange();

    // The list order: "nped" or "nome,nped".
    QString Ordem = QStringLiteral("nped");

    QLineEdit* dtInicio;
    QLineEdit* dtFim;
    QLineEdit* EdtSite;
    QLineEdit* EdtNome;
    QLineEdit* DBFPG;
    QLabel* LblFPG;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;

protected:
    // The conditions every row of the list meets, appended to `sql` (each begins
    // with " and "), with their parameters.
    virtual void condicoesFixas(QString& sql, QVariantMap& params) = 0;

    void formShow() override;
    void formClose() override;
    void EdtPesquisaKeyPress(QChar& Key) override;
    void EdtPesquisaChange() override {}

    // Fills the list by the first criterion given; `porBotao` adds the name filter.
    void filtra(bool porBotao);
    db::Query* lista() const;
    QString campo(const char* nome) const;
    bool listaVazia() const;
    QHBoxLayout* LayoutFiltros;

private:
    QString sqlLista_;
};

// A date typed as "dd/mm/yyyy" in `e`; invalid when it is not one.
QDate DataDigitada(const QLineEdit* e);
// A date field with its mask.
QLineEdit* CampoDataSite(QWidget* pai, const char* nome);
// The name of a status code in STSITE; empty when it has none.
QString NomeStatusSite(int codigo);

} // namespace nvx::exchange::webshop
