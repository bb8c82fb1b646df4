/*
 * Runs the business rules over a document and turns the failures into text. One ContextoRegras
 * carries the document, the settings, the messages and the item sums through the rule groups, and
 * each group appends to it. The validating functions build on that text: an empty one means the
 * document passed.
 */
#include "fiscal/nfe_services/regrasnegocios.h"

#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/contextoregras.h"

namespace nvx::nfe {

QString MensagensRegrasdeNegocios(const TNFe& nfe, const TConfRegrasNegocios& conf)
{
    ContextoRegras c(nfe, conf);
    RegrasIdentificacao(c);
    RegrasParticipantes(c);
    if (c.nfce())
        RegrasNFCe(c);
    else if (c.nfe55())
        RegrasNFe(c);
    RegrasAutXML(c);
    // Must stay ahead of RegrasTotais, which needs the sums gathered here.
    RegrasItens(c);
    RegrasTotais(c);
    RegrasPagamentos(c);
    return c.mensagens;
}

QString ErroRegrasdeNegocios(const TNFe& nfe, const QString& mensagens)
{
    if (mensagens.isEmpty())
        return QString();
    return QString::fromUtf8("Erro(s) nas Regras de negócios da nota: ") + QString::number(nfe.Ide.nNF)
           + QStringLiteral("\r\n") + mensagens;
}

bool ValidarRegrasdeNegocios(const TNFe& nfe, const TConfRegrasNegocios& conf, QString& erro)
{
    erro = ErroRegrasdeNegocios(nfe, MensagensRegrasdeNegocios(nfe, conf));
    return erro.isEmpty();
}

bool ValidarRegrasdeNegocios(const QList<const TNFe*>& notas, const TConfRegrasNegocios& conf, QString& Erros,
                             QStringList* erroPorNota)
{
    Erros.clear();
    if (erroPorNota)
        erroPorNota->clear();
    bool ok = true;
    for (const TNFe* nfe : notas) {
        // A fresh text for each document, appended below even when empty, keeps erroPorNota
        // aligned with notas by index.
        QString erro;
        if (!ValidarRegrasdeNegocios(*nfe, conf, erro)) {
            ok = false;
            Erros += erro + QStringLiteral("\r\n");
        }
        if (erroPorNota)
            erroPorNota->append(erro);
    }
    return ok;
}

} // namespace nvx::nfe
