/*
 * Gathers the order audits of a run into one list of critical findings, one of adjustments and one
 * of corrections, and from them writes the log and decides whether the export may go on. Each
 * order passes through the single fAuditoriaPedido and then through acumula, and AuditaPeriodo
 * adds the checks that concern the period as a whole. gravaLog comes last, since it judges what
 * the lists hold at that moment.
 */
#include "fiscal_export/sped/tauditoriasped.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sped/consultasauditoria.h"
#include "fiscal_export/sped/inconsistenciassped.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"

#include <QSaveFile>

namespace nvx::fiscal_export {

namespace {

// Three lines under "Ajustes: " give the heading "Ajustes: 3" between two rules of 45 signs.
void moldura(QStringList& log, const QString& titulo, const QStringList& linhas)
{
    const QString igual(45, QLatin1Char('='));
    log << igual << titulo + QString::number(linhas.size()) << igual << linhas;
}

} // namespace

void TAuditoriaSPED::AuditaPedidoBlocoC(int cNPED)
{
    fAuditoriaPedido.Auditar(cNPED, false, fPermissaoAlteracao);
    acumula();
}

void TAuditoriaSPED::AuditaPeriodo(const EstadoExportacao& estado)
{
    const QList<DadosPedido> documentos = LeDocumentosDoPeriodo(c_, estado);
    for (int i = 0; i < documentos.size(); ++i) {
        estado.informa(QStringLiteral("Auditando pedido %1").arg(documentos.at(i).nped), i + 1, i + 1, int(documentos.size()));
        fAuditoriaPedido.Auditar(documentos.at(i), false, fPermissaoAlteracao);
        acumula();
    }
    // What would stop the file halfway is refused before it is written.
    fErrosCriticos << SituacoesInvalidas(c_, estado) << CSTsInvalidos(c_, estado, documentos);
    // Each coupon item carries its totaliser's taxes outside profile "B".
    if (estado.vTemNVCASH && estado.Perfil.trimmed() != QLatin1String("B"))
        fErrosCriticos << TotalizadoresSemTributacao(c_, estado);
}

void TAuditoriaSPED::acumula()
{
    // Has to follow each Auditar directly, because the next one clears the findings taken here.
    fAuditoriaPedido.Ajustes().GetLinhas(fAjustes);
    fAuditoriaPedido.ErrosCriticos().GetLinhas(fErrosCriticos);
    correcoes_ << fAuditoriaPedido.Correcoes();
}

QString TAuditoriaSPED::NomeLog(const QString& Arq)
{
    return Arq.left(Arq.size() - 4) + QStringLiteral("_LOG.TXT");
}

bool TAuditoriaSPED::gravaLog(const QString& Arq, QString* mensagem)
{
    if (mensagem)
        mensagem->clear();
    fLogDeErro.clear();
    if (!fErrosCriticos.isEmpty())
        moldura(fLogDeErro, QStringLiteral("Erros críticos: "), fErrosCriticos);
    if (!fAjustes.isEmpty())
        moldura(fLogDeErro, QStringLiteral("Ajustes: "), fAjustes);
    if (fLogDeErro.isEmpty())
        return true;

    const QString nome = NomeLog(Arq);
    QSaveFile arquivo(nome);
    // QSaveFile replaces the log only at commit, so a failed write leaves an earlier log whole. A
    // log that cannot be written refuses the export, for an administrator as well and even when
    // there are only adjustments.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(toWindows1252(fLogDeErro.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) < 0
        || !arquivo.commit()) {
        if (mensagem)
            *mensagem = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(nome, arquivo.errorString());
        return false;
    }
    // Adjustments alone do not hold the file back and raise no message.
    if (fErrosCriticos.isEmpty())
        return true;
    if (fPermissaoAlteracao) {
        if (mensagem)
            *mensagem = QStringLiteral("Foram encontradas inconsistências nos dados. Verifique o arquivo ") + nome;
        return true;
    }
    if (mensagem)
        *mensagem = QStringLiteral(
            "O SPED FISCAL não foi gerado, pois há inconsistências nos dados. Entre em contato com o suporte!");
    return false;
}

} // namespace nvx::fiscal_export
