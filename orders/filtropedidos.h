#pragma once
#include <QDate>
#include <QString>
#include <QVariantMap>

// The statement of the quote and order list: which CTRPED headers of one kind the
// list shows for the criteria typed, every typed value a bound parameter.
namespace nvx::orders {

// The search kinds of the list, in their order on the screen.
enum class TipoPesquisa { Nome, Codigo, CpfCnpj, Escola, Aluno };

struct CriteriosPedidos {
    QString op;          // operation code: "O", "R", "P", "X"
    QString filial;      // working branch
    bool geral = true;   // "&Filtrar" (every criterion) or a refresh by an action
    bool site = false;   // the web-shop list: only headers with a web-shop number
    QString nped;        // order number typed
    QString nsite;       // web-shop number typed
    QString nnvfair;     // event-order number typed
    TipoPesquisa tipo = TipoPesquisa::Nome;
    QString texto;       // search text
    QString escola;      // school code, or student number for the kind "Aluno"
    QDate inicio, fim;
    QString status;      // the status entry's text: "Todos", "Abertos", "Enviados", "Pedidos", "Finalizados"
    QString vendedor;    // salesperson code; empty for all
    QString ordem = QStringLiteral("nped");
};

struct ConsultaPedidos {
    QString sql;
    QVariantMap params;
};

// Whether a typed number is a whole number (blanks around it allowed).
bool NumeroInteiro(const QString& texto);

// The party type of the headers of an operation code: "F" supplier orders, "X"
// branch orders, "C" otherwise.
QString TipoParteOperacao(const QString& op);

// A payment document as the screens show it: a card number (13 to 19 digits and
// nothing else) with every digit but the last four masked; any other text as it is.
QString MascaraDocumento(const QString& documento);

// The list's statement. The typed numbers must be whole numbers (NumeroInteiro).
ConsultaPedidos MontaConsultaPedidos(const CriteriosPedidos& c);

} // namespace nvx::orders
