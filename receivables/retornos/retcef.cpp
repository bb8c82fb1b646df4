// The reader of bank 104 in CNAB 400 and CNAB 240: the title found by the key of its
// bank number, or by its document where no stored number holds the key.
#include "platform/base/digitos.h"
#include "platform/base/utf8.h"
#include "receivables/retornos/camposretorno.h"
#include "receivables/retornos/leitoresretorno.h"

#include <algorithm>

namespace nvx::receivables {

namespace {

const QLatin1String kInstalacaoCef("3104");

// The action of a 104 occurrence that searches a title; false for the others, which
// only name their code in the history.
bool acaoCef(TituloRetorno& t, const char* entrada, const char* recusa, std::initializer_list<const char*> pagos)
{
    const QString& o = t.ocorrencia;
    t.casamento = CasamentoRetorno::Cef;
    if (o == QLatin1String(entrada)) {
        t.acao = AcaoRetorno::Registrar;
        t.registro = t.nroBanco;
        return true;
    }
    if (o == QLatin1String(recusa)) {
        t.acao = AcaoRetorno::Recusar;
        return true;
    }
    if (std::any_of(pagos.begin(), pagos.end(), [&](const char* p) { return o == QLatin1String(p); })) {
        t.acao = AcaoRetorno::Pagar;
        return true;
    }
    t.casamento = CasamentoRetorno::Nenhum;
    t.acao = AcaoRetorno::Historico;
    t.referencia = o;
    t.texto = u8(" - Verificar operação");
    return false;
}

// The installation "3104" tries the document shifted by one place: characters 2 to 8
// and a "0" when its eighth is "0", otherwise a "0" and characters 1 to 7.
QString documentoDeslocado(const QString& doc, const OpcoesRetorno& opcoes)
{
    if (opcoes.instalacao != kInstalacaoCef || doc.isEmpty())
        return {};
    if (doc.size() >= 8 && doc.at(7) == QLatin1Char('0'))
        return doc.mid(1, 7) + QLatin1Char('0');
    return QLatin1Char('0') + doc.left(7);
}

bool documentoZero(const QString& doc)
{
    return doc.isEmpty() || (std::all_of(doc.begin(), doc.end(), EhDigito) && doc.toULongLong() == 0);
}

// The due date of the line; today's date when the field is not a date.
QDate venctoCef(const CamposRetorno& c, int ini, int fim)
{
    const QDate d = c.dataOuNula(ini, fim);
    return d.isValid() ? d : QDate::currentDate();
}

} // namespace

ArquivoRetorno RetCEF(const QStringList& linhas, LayoutRetorno layout, const OpcoesRetorno& opcoes)
{
    ArquivoRetorno arq;
    const bool instalacao3104 = opcoes.instalacao == kInstalacaoCef;
    if (layout == LayoutRetorno::Cnab240) {
        SegmentosTU(linhas, [&](const CamposRetorno& s, const CamposRetorno& u) {
            TituloRetorno t;
            t.linha = s.numero();
            t.ocorrencia = s.texto(16, 17);
            t.nroBanco = s.texto(48, 56).trimmed();
            if (acaoCef(t, "02", "03", {"06"})) {
                t.vencto = venctoCef(s, 74, 81);
                if (instalacao3104) {
                    // Eight characters from the first one other than "0" from position 48 on.
                    const QString resto = s.texto(48, 240);
                    const auto i = std::find_if(resto.begin(), resto.end(), [](QChar ch) { return ch != QLatin1Char('0'); });
                    t.documento = resto.mid(int(i - resto.begin()), 8).trimmed();
                } else {
                    t.documento = s.texto(47, 56).trimmed();
                }
                t.referencia = t.documento;
                t.deslocado = documentoDeslocado(t.documento, opcoes);
                t.data = u.data(138, 145, "data da ocorrência inválida");
                t.dtCred = t.acao == AcaoRetorno::Pagar ? u.data(146, 153, "data do crédito inválida") : t.data;
                t.valor = u.valor(78, 92, "valor pago inválido");
                // Segment U carries amounts where a refusal's reason would be: none is shown.
            }
            arq.titulos << t;
        });
        return arq;
    }
    LinhasCnab400(linhas, "CNAB 400", [&](const CamposRetorno& c) {
        TituloRetorno t;
        t.linha = c.numero();
        t.ocorrencia = c.texto(109, 110);
        t.nroBanco = c.texto(65, 73).trimmed();
        t.data = c.data(111, 116, "data da ocorrência inválida");
        t.dtCred = t.data.addDays(1);
        t.valor = c.valor(254, 266, "valor pago inválido");
        if (acaoCef(t, "01", "99", {"21", "22"})) {
            t.documento = (instalacao3104 ? c.texto(119, 126) : c.texto(117, 126)).trimmed();
            if (documentoZero(t.documento)) {
                t.documento = c.texto(66, 73).trimmed();
                t.referencia = t.nroBanco;
            } else {
                t.referencia = t.documento;
            }
            t.deslocado = documentoDeslocado(t.documento, opcoes);
            t.vencto = venctoCef(c, 147, 152);
            t.motivo = c.texto(80, 82);
        }
        arq.titulos << t;
    });
    return arq;
}

} // namespace nvx::receivables
