#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"
#include "shipping/atendimento/atendimento.h"
#include "shipping/atendimento/textosatendimento.h"

#include <QDateTime>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QTableView;

namespace nvx::core {
class GrupoRadio;
class TFrmModRel;
}

namespace nvx::sales {
class TelaPedido;
}

namespace nvx::shipping::atendimento {

class TFrmResAtPed;

// "Expedição - Atendimento de Pedidos": the branch's serving queue built from its
// stock, the waiting orders with what the queue holds for each, filtered, viewed,
// printed as picking lists and summarised, and each order invoiced through the order
// screen once.
class TFrmExpedOrc : public core::TFrmModFiltro {
public:
    explicit TFrmExpedOrc(QWidget* parent = nullptr);
    ~TFrmExpedOrc() override;

    QPushButton* BtnNovoRel;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;
    QPushButton* BtnResumo;
    QPushButton* BtnGeral;       // "Impr &OK"
    QPushButton* ImpSelecionado; // "&Imprimir"
    QPushButton* BtnEdTit;       // "Ed/&Título"
    QLabel* Inicio;
    QCheckBox* MostraTodos;
    core::GrupoRadio* Tipo;
    QDateEdit* EdtInicio;
    QDateEdit* EdtFim;
    QComboBox* EdtVendedor;
    QLineEdit* EdtCli;
    QToolButton* BtnCF;
    QLabel* LblCF;
    QLabel* TitEscola;
    QLineEdit* EdtEscola;
    QToolButton* BtnEscola;
    QLabel* LblEscola;
    QLabel* LblPeriodo; // "Período: ..." of the filter applied
    QLabel* LblFiltro;  // the criteria of the filter applied, in words
    QProgressBar* Barra; // the queue run's progress
    QTableView* Grd;

    db::Query AtPed;   // the order list
    db::Query AxAtPed; // the branch's queue, by order and item

    // The filter applied to the list as its text (what the summary receives); the
    // list itself is filtered on the typed values.
    QString vFiltro;

    // Before showing: whether there is a list to show (see the main window's command).
    bool TemOrcDisp();

    void BtnNovoRelClick();
    void BtnImpClick();
    void BtnFiltrarClick();
    void BtnLimparClick();
    void MostraTodosClick();
    void BtnCFClick();
    void EdtCliChange();
    void BtnEscolaClick();
    void EdtEscolaChange();
    void GrdTitleClick(int coluna);
    void BtnResumoClick();
    void BtnGeralClick();
    void ImpSelecionadoClick();
    void BtnEdTitClick();

    // What "&Faturar" puts on the order screen `tela`, just created, for the order `nped`
    // of party `cliforn` whose items sold `tqtbaixa` before, with its queued `itens`:
    // the issue date, the header, the customer checked, the items and their totals, the
    // freight of a first invoice, the down payment, the notes and the queue's write-off
    // in the save; the screen configured. False when the header or the customer is
    // refused. `nsite` and `vendedor` receive the header's.
    static bool CarregaFaturamento(sales::TelaPedido& tela, int nped, const QString& cliforn, int tqtbaixa,
                                   const QList<ItemFila>& itens, int& nsite, QString& vendedor);

    // The text lists on the order printer; false when it cannot be activated.
    bool ImpMatricialOK();
    bool ImpMatricial();
    bool ImpMatricialEdTit();

    // The banded report of a print, previewed (false) or printed; tests read it here.
    std::function<void(core::TFrmModRel&, bool imprimir)> SaidaRelatorio;
    // The same for the summary's report.
    std::function<void(TFrmResAtPed&, bool imprimir)> SaidaResumo;

protected:
    void BtnVisClick(QObject* Sender) override;
    void formShow() override;

private:
    bool modoSite() const;
    QString filtroBase() const;
    // The base condition on a list row, and the conditions of the criteria.
    void aplicaFiltro(std::function<bool(db::DataSet&)> condicao, const QString& texto);
    void aplicaFiltroBase();
    void AbreAtPed();
    void abreFila();
    void trocaBotoes(bool filtrado);
    void mostraHora(const QDateTime& hora);
    void saida(core::TFrmModRel& r, bool imprimir);
    // The queue rows as the text lists read them, in the queue's current order.
    QList<LinhaFila> linhasFila();
    QStringList linhasParteCliente(const LinhaFila& l);
    // Invoicing: the order of the current list row through the order screen.
    void faturaPedido();

    QDateTime hora_;
    std::function<bool(db::DataSet&)> condicao_; // the list's condition applied
    bool filtrado_ = false; // a filter of the criteria is applied (BtnLimpar shown)
};

} // namespace nvx::shipping::atendimento
