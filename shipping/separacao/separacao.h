#pragma once
#include <QList>
#include <QMap>
#include <QString>

namespace nvx::db {
class Connection;
}

// The separation of released orders without screen: the order lookups, separation by
// order or party and by product within a picking wave, the wave closing and the
// order conference. Each write is one transaction that locks the product's item rows
// (key order) and then the branch's stock row, re-reads them and checks again, so
// several workstations never separate more than an order asks or a shelf holds.
namespace nvx::shipping::separacao {

// Customer orders (OP "O", items in ORC reserved "R") or branch orders (OP "X",
// items in PEDFIL still open).
enum class TipoPedido { Cliente, Filial };

// The screen's mode fields.
struct Modo {
    QString vTipo; // party kind in CLIFORN
    QString vOp;   // order operation
    QString vArq;  // item table
    QString vEnv;  // release state searched by party
    QString vCod;  // header column holding the party
};
Modo modoDe(TipoPedido tipo);

struct ItemPedido {
    qint64 nreg = 0;
    int nped = 0;
    QString nbook, filial, conf;
    int qtde = 0, qtsep = 0, qtbaixa = 0;
};
// QTDE − QTSEP − QTBAIXA, never below 0.
int QtdeAberta(const ItemPedido& item);
int QtdeAberta(int qtde, int qtsep, int qtbaixa);

// An order's header (or a party's summary) with the sums of its item rows.
struct Cabecalho {
    bool achou = false;
    int nped = 0;
    QString env, parte, nome, vendedor, conf, fpg;
    int parc = 0, nsite = 0;
    double vlOutros = 0;
    int qtde = 0, qtsep = 0, qtbaixa = 0;
};

// Opening one order or every released order of a party: what the screen needs and
// the refusal it shows (empty when the order can be separated).
struct Abertura {
    Cabecalho cab;
    QList<ItemPedido> itens; // the separable rows, by product then row
    QString erro;
};
Abertura AbrePedido(db::Connection& c, TipoPedido tipo, int nped, bool fatConf);
Abertura AbreParte(db::Connection& c, TipoPedido tipo, const QString& parte);

// What is separated: one order, or every released order of a party.
struct Alvo {
    TipoPedido tipo = TipoPedido::Cliente;
    int nped = 0;     // the order, when not 0
    QString parte;    // else the party's released orders
};

struct Resultado {
    bool ok = false;
    QString erro; // the message shown, with the figures read under the locks
    int qtsep = 0;    // Σ QTSEP of the product's rows after the step
};

// Separates q units of a product (q < 0 returns −q) for the orders of `alvo` in the
// branch: the open quantity and the branch's free stock (ESTOQUE.QTSEP + q ≤ DISP)
// are checked under the locks; the units go to the product's rows in row order and
// tick the orders' picking rows. Nothing is written on a refusal or for q = 0.
Resultado Separa(db::Connection& c, const Alvo& alvo, const QString& nbook, int q, const QString& filial,
                 bool fatConf);

// The current wave of a branch: the smallest NAPANHA with open rows; 0 when none.
int ApanhaAtual(db::Connection& c, const QString& filial);

// The next order of the wave waiting for a product.
struct Espera {
    bool achou = false;
    QString erro;
    qint64 idsep = 0;
    ItemPedido item;
    QString cliforn, nomecli, dtped;
};
Espera ProximoPedido(db::Connection& c, int napanha, const QString& filial, const QString& nbook);

// Separates q units against one picking row (IDSEP) and its order item; the stock is
// raised without the free-stock check of the separation by order.
Resultado SeparaItemApanha(db::Connection& c, qint64 idsep, int q, const QString& filial, bool fatConf);

// Closes the branch's current wave when `napanha` is it: its open rows become "S".
// Answers the message to show; `fechou` tells whether it closed.
QString FechaApanha(db::Connection& c, const QString& filial, int napanha, bool* fechou = nullptr);

// The conference of an order.
struct Conferencia {
    Cabecalho cab;
    QString arq; // the order's item table
    QMap<QString, int> separados; // per product, Σ QTSEP > 0
    QString erro;
    bool jaConferido = false;
};
Conferencia AbreConferencia(db::Connection& c, int nped);
QMap<QString, int> SeparadosDoPedido(db::Connection& c, int nped, const QString& arq);
// "Fazer nova conferência?": the order is no longer conferred.
void LimpaConferencia(db::Connection& c, int nped);

enum class EstadoConferencia { Conferido, MaisSeparados, Diferente };
struct ResultadoConferencia {
    EstadoConferencia estado = EstadoConferencia::Diferente;
    QMap<QString, int> separados; // as read under the locks
    int totalSeparado = 0;
};
// Sets CTRPED.CONF "S" when nothing was separated beyond `separadoMostrado` and every
// product's counted quantity equals its separated one, with the item rows locked.
ResultadoConferencia ConfereOrdem(db::Connection& c, int nped, const QString& arq, int separadoMostrado,
                                  const QMap<QString, int>& contados);

} // namespace nvx::shipping::separacao
