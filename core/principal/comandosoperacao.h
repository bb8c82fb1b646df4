#pragma once
#include "core/forms/telas.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <span>
#include <vector>

namespace nvx::core {

// ---------------------------------------------------------------------------------
// Operation vocabulary: the names an operation goes by in the operation context
// (`Op`), the one-character operation code stored in CTR.OP and CTRPED.OP, the
// direction and kind of counterpart that go with the name, and how the order screen
// presents and records it.

// Where saving the operation records it: an invoiced operation in CTR, or a
// non-invoiced order in CTRPED.
enum class RegistroOperacao { CTR, CTRPED };

struct Operacao {
    const char* nome;            // value of Op, UTF-8
    char codigo;                 // operation code
    const char* es;              // "S" outgoing, "E" incoming, "" when the name fixes none
    const char* tipoCF;          // "CL", "FF", "FI", or "" when the screen lets the user choose
    const char* legenda;         // window caption of the order screen, UTF-8; null: left as it is
    RegistroOperacao registro;
    const char* grupos;          // set-up groups of the order screen, "A" to "F" ("CF": both); "" none

    bool grupo(char g) const;
};

// Every name the operation screens translate, in the order of their codes. The codes
// 0 (cancellation), G and H (stock adjustment) and S (invoice replacing a coupon) are
// written by their own routines and have no name here; the store-credit sale screen
// works with "Venda" under its own code N.
std::span<const Operacao> operacoes();
// The row of an operation name; null for any other text ("Invoice", "").
const Operacao* operacao(const QString& nome);
// The operation code of a name; empty for a name that is not an operation.
QString codigoOperacao(const QString& nome);

// ---------------------------------------------------------------------------------
// Presets: what a command writes into its screen (PresetTela, core/telas.h).

// The screen a command opens first and the presets it gives it, for the command as
// fired (menu item, ribbon action or toolbar button name); an empty screen name for a
// name that is no operation command. The dates come from `dataServidor`, the series of
// manual entries and exits from `vSNFisc`.
PresetTela presetTela(const QString& comando, const QDate& dataServidor);

// The installation's branches share one database (setting `Filiais/BancoCompartilhado`
// of nvx.ini, "1"); off by default, as on a standalone database such as an event
// computer's. It decides where the branch transfer import reads a transfer.
bool BancoCompartilhado();

// Each branch keeps a database of its own and the branches exchange files (setting
// `Filiais/BancosSeparados` of nvx.ini, "1"); off by default: one shared database. It
// decides whether the order screen writes the export files of a transfer out and of a
// branch order.
bool BancosSeparados();

// ---------------------------------------------------------------------------------
// The operation commands of the main window. Each writes the operation context of
// the main window (`Op`, `vES`, `vTipoCF`, `vNPED`, `vOP`; only the fields it names,
// the others keep their values) and opens its screen modally. `remetente` is the
// front-end entry that fired: handlers shared by several entries tell them apart by it.
void Pedido(const QString& remetente);            // order screen, outgoing operations
void EdPed(const QString& remetente);             // order and quote lists
void MnuCompraClick(const QString& remetente);    // invoice header of incoming operations
void ESProd(const QString& remetente);            // manual entry and exit of goods
void MnuImpFilClick(const QString& remetente);    // transfer import
void MnuDoacaoClick(const QString& remetente);    // donation
void MnuRemDepClick(const QString& remetente);    // remittance to the storage deposit
void MnuVendaCredClick(const QString& remetente); // store-credit sale
void MnuInvoiceClick(const QString& remetente);   // export invoices
void MnuBxRecSiteClick(const QString& remetente); // web-shop payment confirmation
void MnuBxPedClick(const QString& remetente);     // write-off of reservations or supplier orders
void BtnPesqClick(const QString& remetente);      // product search, then the operation chosen
void BtnNovosClick(const QString& remetente);     // new or changed products, then the order

// Every front-end name of the operation commands, in registration order.
QStringList nomesComandosOperacao();
// Registers each front-end name (and the handler name of the handlers that serve a
// single command) with the main window's command table.
void registraComandosOperacao();

} // namespace nvx::core
