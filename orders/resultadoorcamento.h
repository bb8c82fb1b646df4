#pragma once
#include "platform/base/currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// The quote result's working list and counters: the items of one quote with each
// one's availability against the branch's stock and its waiting queue, the counters
// of the screen's foot, its views and the queue jump. No screen here: the result
// screen shows these rows and counters.
namespace nvx::orders {

// One item of the quote as the result screen shows it. `BAIXA` is the status read
// from the item row; `BX` the status shown and counted (a recorded, open order's
// items without status count as reserved).
struct ItemResultado {
    int NREG = 0;
    int NPED = 0;
    QString NBOOK;
    Currency PRLISTA;
    Currency PRUNIT;
    QString DI;
    QString BAIXA;
    QString FILIAL;
    bool ENV = false;
    int QTDE = 0;
    int QTBAIXA = 0;
    int QTSEP = 0;
    QString SHORTN;
    double Desconto = 0;
    QString publisher, author, title, edition, ANO, ISBN1, TpProd;
    Currency PrCusto;
    int Disp = 0;
    int Dp = 0;
    int QTDISP = 0;
    QString BX;
    QString DESCRICAO;

    // What is still to be delivered.
    int restante() const { return QTDE - QTBAIXA; }
};

// The counters of the foot: quantities and their values. `Total` is the marked value
// with freight and other expenses once the caller added them.
struct ContadoresResultado {
    int Qtde = 0, Res = 0, Faturar = 0, Vendido = 0, Nat = 0;
    Currency Total, VlRes, VlFaturar, VlVendido, VlNat;
};

// The view choices of "Visualizar:", in their order on the screen.
enum class VisaoResultado { Todos, ResPedido, AFaturar, Faturado, NaoAtendido };

// Whether a row belongs to a view: only marked rows, narrowed by the choice.
bool NaVisao(const ItemResultado& item, VisaoResultado visao);

// The header of a quote as the result screen reads it from CTRPED by itself.
struct CabecalhoOrcamento {
    bool achado = false;
    int NPED = 0;
    QString CLIFORN, ENV, FPG, TRANSP, NDOCTO, COMPL, VALIDADE, AUTORIZA, INSTITUICAO, OBS, VENDEDOR;
    QDateTime DTPED, DTAUTORIZA;
    Currency VLPED, VLOUTROS, VLACESS;
    int PARC = 0, NSITE = 0, STSITE = 0, ALUNO = 0, ENTREGA = 0, NARQ = 0;
};

// The quote's header; `achado` false when there is no such quote.
CabecalhoOrcamento LeCabecalhoOrcamento(int nped);
// The down payment of a quote: the receivables booked under the number the quotes
// paid together share (`ndocto`, when set) or the quote's own number.
Currency SinalOrcamento(int nped, const QString& ndocto);

// The list, counters and rules of one quote on the result screen.
class ResultadoOrcamento {
public:
    // Loads the list of quote `nped`: its items with their product and the logged-in
    // branch's stock row, by item number, then the counters. `modoPedido` is the
    // order mode (the quote recorded as an order, finished or cancelled); `tipoEnv`
    // the quote's status; `dtAutoriza` its authorisation moment (invalid when none).
    // Items whose product no longer exists are left out and named in `Ausentes`.
    void MostraPedido(int nped, bool modoPedido, const QString& tipoEnv, const QDateTime& dtAutoriza,
                      Currency frete, Currency acess);

    // The availability of one row by the rule, reading what it needs row by row: the
    // earlier reserved rows of the same book in the quote, and with the queue the
    // quantity older orders committed (Bib::QtdeComprometida); without it the
    // branch's stock read afresh. Sets QTDISP, the default status and BX.
    void PedCalcDisp(int linha, bool Fila);
    // The same for every row at once, in a few statements for the whole quote.
    void CalculaDisponibilidade(bool Fila);
    // Every row's availability and all counters, from nothing; freight and other
    // expenses are not added (AdicionaDespesas does that once).
    void CalculaPedido(bool Fila);
    // Adds freight and other expenses to Total.
    void AdicionaDespesas();
    // Order mode's arrangement of the list: only marked rows, by title ("T") or author
    // ("A") of the company's order setting, else in loading order.
    void ConfiguraTelaPedido(const QString& ordemPed);
    // The rows of a view, as indexes into PED.
    std::vector<int> Visao(VisaoResultado visao) const;

    // Marks or unmarks one row (quote mode), moving Qtde and Total. False, with
    // nothing changed, for a reserved or invoiced row.
    bool Marca(int linha);
    // Marks (true) or unmarks every row; Qtde and Total from nothing, with freight and
    // other expenses. Reserved and invoiced rows stay marked: answers how many did.
    int MarcaTodos(bool marcar);

    // The queue jump: empties the branch's fulfilment work table, then recomputes
    // without the queue. False when the delete failed (the table in use beyond the
    // lock-wait limit, or any failure): nothing changed, the counters as they were.
    bool FuraFila();

    int vNPed = 0;
    QString vTipoEnv;
    QDateTime vDtAutoriza;
    Currency vFrete, vAcess;
    std::vector<ItemResultado> PED;
    // The order of the rows shown (indexes into PED).
    std::vector<int> Ordem;
    ContadoresResultado C;
    QStringList Ausentes;

private:
    // The cut-off of the queue: the authorisation moment, else the server's now.
    QDateTime corteFila() const;
    // Applies an availability to a row: floor at 0, default status, BX.
    void aplicaDisponivel(ItemResultado& item, int disponivel) const;
};

} // namespace nvx::orders
