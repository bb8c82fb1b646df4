#pragma once
#include "fiscal_export/screen/ajustesfiscais.h"
#include "fiscal_export/sped/tocorrencia.h"

#include <QVariantMap>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export {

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

    // The items of the invoice's orders in the direction `es`: FROM and WHERE, with
    // their values appended to `valores`.
    QString selecaoItens(const QString& es, QVariantList& valores) const;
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
    QString fTabelaMOV;
    TOcorrencia fErrosCriticos;
    TOcorrencia fAjustes;
    AjustesFiscais correcoes_;
    int fNPED = 0;
    QString fTextoPedido;
    bool fExibeMensagem = false;
    bool fPermissaoAlteracao = false;
    QVariantMap ctr_;
    QVariantMap nfiscal_;
};

} // namespace nvx::fiscal_export
