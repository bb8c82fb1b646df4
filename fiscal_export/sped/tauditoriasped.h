#pragma once
#include "fiscal_export/sped/tauditoriapedido.h"

#include <QStringList>

namespace nvx::fiscal_export {

struct EstadoExportacao;

// The order audit of one SPED Fiscal run: every invoiced order of the period audited
// before the file is opened, the findings gathered, and the decision whether the file
// may be written. Nothing here changes stored data; the adjustments found are applied
// by AplicaAjustes when an administrator agrees.
class TAuditoriaSPED {
public:
    // `cPermissaoAlteracao`: the logged-in user is an administrator.
    TAuditoriaSPED(db::Connection& conexao, bool cPermissaoAlteracao)
        : fAuditoriaPedido(conexao), fPermissaoAlteracao(cPermissaoAlteracao), c_(conexao)
    {
    }

    // Audits one order and adds its findings to the run's.
    void AuditaPedidoBlocoC(int cNPED);
    // Audits every regular invoice of the run's period that block C reports (NF-e,
    // NFC-e and paper invoices, entries and exits, of the run's branch unless grouped).
    void AuditaPeriodo(const EstadoExportacao& estado);

    // The log of the findings beside the SPED file `Arq` (its name without the last
    // four characters + "_LOG.TXT"), written only when there is a finding. Answers
    // whether the SPED file may be written: with critical findings only for an
    // administrator. `mensagem` receives what the screen shows (caption "SPED
    // FISCAL", error icon), empty when nothing is to be said.
    bool gravaLog(const QString& Arq, QString* mensagem = nullptr);
    // The log's name for the SPED file `Arq`.
    static QString NomeLog(const QString& Arq);

    const QStringList& ErrosCriticos() const { return fErrosCriticos; }
    const QStringList& Ajustes() const { return fAjustes; }
    const AjustesFiscais& Correcoes() const { return correcoes_; }
    bool PermissaoAlteracao() const { return fPermissaoAlteracao; }

private:
    // Adds the findings of the order just audited to the run's.
    void acumula();

    TAuditoriaPedido fAuditoriaPedido;
    QStringList fErrosCriticos;
    QStringList fAjustes;
    QStringList fLogDeErro;
    AjustesFiscais correcoes_;
    bool fPermissaoAlteracao;
    db::Connection& c_;
};

} // namespace nvx::fiscal_export
