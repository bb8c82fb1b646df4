#pragma once
#include "fiscal_export/screen/ajustesfiscais.h"
#include "fiscal_export/sped/tocorrencia.h"
#include "platform/base/currency.h"

#include <QList>
#include <QVariantMap>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export {

// The items of an order's invoice in one direction, summed.
struct SomaItens {
    int itens = 0;
    // VLVENDA + VFRETE + VST + VIPI + VSEG + VOUTRO of the items.
    Currency total;
    // Items with a negative value or above quantity × unit price by more than 0,10.
    int negativos = 0;
};

// An item of the invoice without its CST, NCM or CFOP.
struct ItemIncompleto {
    QString CST, NCM, CFOP, NBOOK;
};

// What the audit of one order reads: its header, its invoice row and the figures of
// the invoice's items (the items of every order of the invoice, found by the order's
// own invoice keys; an order without an invoice has only its own items).
struct DadosPedido {
    int nped = 0;
    // Columns by upper-case name; empty when the row does not exist.
    QVariantMap ctr;
    QVariantMap nfiscal;
    SomaItens naDirecaoDoPedido;
    SomaItens naDirecaoDaNota;
    // Entry items (of the invoice row's order) whose discount never reached the unit
    // price, of a quantity other than 0.
    int precosEntrada = 0;
    // In the invoice row's direction, in the order of the rows.
    QList<ItemIncompleto> incompletos;
};

// The item table of an order by its party kind (CTR.TIPO): MOVCLI, MOVFOR or MOVFIL.
QString TabelaItensPedido(const QString& tipo);

// The audit of one invoiced order before its document goes into the SPED file: the
// order header (CTR), its invoice row (NFISCAL) and the invoice's items must agree.
// It only reads: serious inconsistencies are critical findings, small ones come back
// as adjustments (a text and the correction), applied later only when agreed.
class TAuditoriaPedido {
public:
    explicit TAuditoriaPedido(db::Connection& conexao) : c_(conexao) {}

    // Audits the order `cNPED`; afterwards ErrosCriticos, Ajustes and Correcoes hold its
    // findings. `cPermissaoAlteracao`: the user may have the order's taxes recalculated.
    void Auditar(int cNPED, bool cExibeMensagem, bool cPermissaoAlteracao);
    // The same on what was already read of the order (a whole period read at once).
    void Auditar(const DadosPedido& dados, bool cExibeMensagem, bool cPermissaoAlteracao);

    // Reads what the audit of the order `nped` needs.
    static DadosPedido LePedido(db::Connection& conexao, int nped);

    int NPED() const { return fNPED; }
    const TOcorrencia& ErrosCriticos() const { return fErrosCriticos; }
    const TOcorrencia& Ajustes() const { return fAjustes; }
    // The corrections of the adjustments, in the same order.
    const AjustesFiscais& Correcoes() const { return correcoes_; }

private:
    void CarregaPedido();
    void AuditaValores();
    void AuditaCabecalho();
    void AuditaItens();

    QString doPedido(const char* coluna) const;
    QString daNota(const char* coluna) const;
    bool temNota() const;
    // The company's own document authorised with its key: what differs from the
    // signed document is critical, never adjusted.
    bool documentoAutorizado() const;
    bool naturezaSemValores() const;
    void critico(const QString& texto) { fErrosCriticos.Adiciona(fTextoPedido + texto); }
    void ajuste(const QString& texto, std::function<void(db::Connection&, const QDate&)> aplica);

    db::Connection& c_;
    const DadosPedido* d_ = nullptr;
    QString fTabelaMOV;
    TOcorrencia fErrosCriticos;
    TOcorrencia fAjustes;
    AjustesFiscais correcoes_;
    int fNPED = 0;
    QString fTextoPedido;
    bool fExibeMensagem = false;
    bool fPermissaoAlteracao = false;
};

} // namespace nvx::fiscal_export
