#pragma once
#include "cash/filtrovendas/filtrovendas.h"
#include "core/forms/tfrmmodfiltro.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::cash {

// "Vendas por Produto": the sales of this branch over a period per product within
// each publisher, or per product, salesperson and customer, narrowed by publisher,
// promotion, salesperson and person type, and to one event when the caller wrote it
// into the criteria label.
//
// Also the base of other criteria screens over products: a derived screen adds its
// fields to `Corpo` (a grid whose rows 0 to 4 hold the period, the publisher, the
// promotion, the salesperson and the two options), hides what it does not use, and
// replaces BtnVisClick, and where it needs to, EdtEditChange and BtnEditoraClick.
class TFrmCVdProd : public core::TFrmModFiltro {
public:
    explicit TFrmCVdProd(QWidget* parent = nullptr);

    QWidget* Corpo;
    QGridLayout* Grade;
    QLineEdit* dtInicio;
    QLineEdit* dtFim;
    QLineEdit* EdtEdit;
    QToolButton* BtnEditora;
    QLabel* LblEditora;
    QCheckBox* Promocao;
    QComboBox* EdtVend;
    QLabel* LblVend;
    core::GrupoRadio* Filtro;
    core::GrupoRadio* Grupo;

    void FormShow();
    virtual void EdtEditChange();
    virtual void BtnEditoraClick();
    void EdtVendChange();
    // The event a caller restricts the screen to (see RestricaoEvento).
    void defineEvento(const QString& codigo, const QString& nome);

    // The criteria on the screen: the period (false, with "Data inválida" and the
    // focus on the date, when one does not read), the branch, publisher, promotion,
    // salesperson, person type and the event.
    bool criterios(CriteriosVendas& c) const;
    // "Vendas por Produto: " and the like: `prefixo` + the event label under the
    // event restriction, else + the period.
    QString tituloRelatorio(const QString& prefixo) const;
    // "Editora: " + publisher's name when one is given, then "   Vendedor: " +
    // salesperson's name when one is chosen.
    QString subtituloRelatorio() const;

protected:
    void formShow() override { FormShow(); }
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
