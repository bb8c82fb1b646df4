// The reader of bank 341 (CNAB 400): each title found by its bank number, the value
// paid the amount credited plus the collection expense, and every code without an
// action named by the bank's occurrence table.
#include "platform/base/utf8.h"
#include "receivables/retornos/camposretorno.h"
#include "receivables/retornos/leitoresretorno.h"
#include "receivables/retornos/ocorrenciasitau.h"

namespace nvx::receivables {

namespace {

// The description of code `o` in the occurrence table: the text after the code and
// its ";", up to 60 characters; the bare code where the table has no text.
QString descricaoItau(const QString& o)
{
    static const QStringList tabela = OcorrenciasItau();
    bool ok = false;
    const int n = o.toInt(&ok);
    if (!ok || n < 1 || n > tabela.size())
        return o;
    const QString& l = tabela.at(n - 1);
    const qsizetype p = l.indexOf(QLatin1Char(';'));
    return p < 0 ? l : l.mid(p + 1, 60);
}

} // namespace

ArquivoRetorno RetItau(const QStringList& linhas, LayoutRetorno layout)
{
    if (layout != LayoutRetorno::Cnab400)
        throw ErroRetorno(u8("Este banco envia retorno somente em CNAB 400."));
    ArquivoRetorno arq;
    QDate credito; // the last "06" line's, carried to the paid lines after it
    LinhasCnab400(linhas, "CNAB 400", [&](const CamposRetorno& c) {
        TituloRetorno t;
        t.linha = c.numero();
        t.casamento = CasamentoRetorno::Itau;
        t.nomePeloBanco = true;
        t.ocorrencia = c.texto(109, 110);
        t.documento = c.texto(117, 126).trimmed();
        t.nroBanco = c.texto(83, 94).trimmed();
        t.data = c.data(111, 116, "data da ocorrência inválida");
        t.valor = c.valor(254, 266, "valor pago inválido") + c.valor(176, 188, "despesa de cobrança inválida");
        t.valorTitulo = c.valor(153, 165, "valor do título inválido");
        const QString& o = t.ocorrencia;
        if (o == QLatin1String("06"))
            credito = c.data(296, 301, "data do crédito inválida");
        // A paid line before any "06" is credited on its own date.
        t.dtCred = credito.isValid() ? credito : t.data;
        if (o == QLatin1String("02")) {
            t.acao = AcaoRetorno::Registrar;
            t.registro = t.nroBanco;
        } else if (o == QLatin1String("03")) {
            t.acao = AcaoRetorno::Recusar;
            t.texto = QStringLiteral(" - Recusado - Motivo ") + c.texto(378, 379);
        } else if (o == QLatin1String("06") || o == QLatin1String("07") || o == QLatin1String("08")) {
            t.acao = AcaoRetorno::Pagar;
        } else {
            t.texto = QStringLiteral(" - ") + descricaoItau(o);
        }
        arq.titulos << t;
    });
    return arq;
}

} // namespace nvx::receivables
