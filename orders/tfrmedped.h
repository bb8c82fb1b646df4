#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace nvx::core {
class GrupoRadio;
}
namespace nvx::db {
class Query;
}

namespace nvx::sales {
class TelaPedido;
}

namespace nvx::orders {

struct Cancelamento;
struct GrupoSinal;
struct PagamentoSinal;

// "Orçamentos/Pedidos": the one list of the headers of one kind of order (customer
// quotes, reservations, supplier orders, branch orders, or the web shop's quotes),
// chosen by period, party, school, student, salesperson and status, and the buttons
// of the actions on them. The kind is read from the main window's operation at every
// action. The record page is not used: orders are edited on the order screen.
class TFrmEdPed : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmEdPed(QWidget* parent = nullptr);
    ~TFrmEdPed() override;

    // The working values of the mode, derived from the operation.
    QString OperacaoCodigo() const;   // "O", "R", "P", "X"
    QString TabelaItens() const;      // "Orc", "Reserva", "Pedfor", "Pedfil"
    QString RotuloParte() const;      // "Cliente", "Fornec", "Filial"
    int ContextoAjuda() const;
    // The web shop's quotes: the caption begins with "Site".
    bool ModoSite() const;

    // Rebuilds and reopens the list. `Origem` "Geral" applies every criterion;
    // "Rotina" (a refresh by an action or Enter) leaves out name, code, CPF/CNPJ,
    // school and student.
    void Filtrar(const QString& Origem);
    // "&Incluir": the item buffer emptied, then a new order.
    void BtnIncluirClick();
    // New order of the current mode on the order screen, with the items the buffer
    // holds; public for the product search.
    void Incluir() override;
    // The selected order reopened on the order screen (refused from the web shop or
    // with a status).
    void Alterar() override;
    // "&Excluir": the selected order cancelled with a reason and its reversals.
    void Excluir() override;
    // Quotes on the locked order screen, the other kinds on the read-only view.
    void Visualizar() override;
    // "&Copiar": the selected order's items into a new one, its party chosen anew.
    void Copiar();
    // "I&mportar" (quotes): a spreadsheet or order file recorded as a quote, which is
    // then listed alone and opened for alteration.
    void BtnImportarClick();
    // The reason dialog of cancellation `k`; false when the user left it.
    bool MotivoCanc(Cancelamento& k);
    // The quotes cancelled with `k` (those paid together), their numbers in
    // `vPedidos`; false when the user declined.
    bool RelacionaOrcamentos(Cancelamento& k, QString& vPedidos);
    // "Pa&gto": one payment for the customer's open quotes, then the sale.
    void BtnSinalClick();
    void GrdManutencaoDblClick() override;
    // The order number field: no incremental search; Enter refreshes.
    void EdtPesquisaChange() override {}
    void EdtPesquisaKeyPress(QChar& Key) override;
    void EdtNomeChange();
    void RGPesqChange();
    void EdtEscolaChange();
    void BtnEscolaClick();
    void BtnLimparClick();
    void FormActivate();
    // "&Pedido": the selected quote on the result screen, its prices checked first and
    // the down payment no longer needed given back as credit afterwards.
    void PedVenda();
    // "Ve&nda": the open items of the selected order sold directly on the order screen.
    void BtnImpClick();

    // The list (one row per header) and the text the name cell shows for its
    // current row.
    nvx::db::Query& Pedidos() const;
    QString VisNome() const;

    QLineEdit* EdtSite;
    QLabel* LblSite;
    nvx::core::GrupoRadio* RGPesq;
    QLineEdit* EdtNome;
    QLineEdit* EdtEscola;
    QPushButton* BtnEscola;
    QLabel* LblEscola;
    QLineEdit* nnvfair;
    QLabel* Lblnvfair;
    QLineEdit* dtInicio;
    QLineEdit* dtFim;
    QComboBox* DBVendedor;
    nvx::core::GrupoRadio* RGMostrar;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;
    QPushButton* BtnCopiar;
    QPushButton* BtnPedido;
    QPushButton* BtnVenda;
    QPushButton* BtnPagto;
    QPushButton* BtnImportar;
    QPlainTextEdit* Memo1;

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montaCriterios();
    void montaGrade();
    // The list refreshed and positioned on order `nped`.
    void mostraPedido(int nped);
    // After the order screen closed: the list shows the order it recorded, if any.
    void depoisDaTela();
    // The order screen on stored order `nped`, its buffers loaded; null when it
    // could not open.
    std::unique_ptr<sales::TelaPedido> abrePedidoGravado(int nped);
    void vendaDosOrcamentos(const GrupoSinal& g, const PagamentoSinal& pg, const QString& obsNF);
    QString ordem_ = QStringLiteral("nped");
    // The student picked for the kind "Aluno" (the field shows its number).
    int alunoEscolhido_ = 0;
};

} // namespace nvx::orders
