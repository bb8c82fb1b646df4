/*
 * Gives the business-rule tables their common ground: two reference moments fixed at construction,
 * tests of the document's model and layout, and small tests on values. Rejections are appended to
 * one text, each ended by CR LF, so an empty text means that nothing was rejected.
 */
#include "fiscal/nfe_services/contextoregras.h"

#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_services/regrasnegocios.h"

namespace nvx::nfe {

namespace {

QDateTime agora(const TConfRegrasNegocios& conf)
{
    return conf.Relogio ? conf.Relogio() : QDateTime::currentDateTime();
}

} // namespace

ContextoRegras::ContextoRegras(const TNFe& nfe, const TConfRegrasNegocios& conf) : nfe(nfe), conf(conf)
{
    // One reading of the clock for the whole check.
    const QDateTime relogio = agora(conf);
    // With the clock at 12:00:00, R is 12:05:00 and R600 is 11:55:00.
    R = TDateTime::fromDateTime(relogio.addSecs(300));
    R600 = TDateTime::fromDateTime(relogio.addSecs(-300));
}

bool ContextoRegras::nfce() const
{
    return nfe.Ide.modelo == 65;
}

bool ContextoRegras::nfe55() const
{
    return nfe.Ide.modelo == 55;
}

bool ContextoRegras::layout4() const
{
    return nfe.infNFe.Versao() >= 4;
}

void ContextoRegras::rejeita(const char* mensagem)
{
    mensagens += QString::fromUtf8(mensagem) + QStringLiteral("\r\n");
}

void ContextoRegras::rejeitaItem(bool condicao, const char* mensagem, int nItem)
{
    // The message has to open the bracket itself, as only the number and the closing one are
    // added.
    if (condicao)
        mensagens += QString::fromUtf8(mensagem) + QString::number(nItem) + QStringLiteral("]\r\n");
}

bool MaisDe30Dias(TDateTime de, TDateTime ate)
{
    return ate.value() - de.value() > 30.0;
}

int DoisPrimeirosDigitos(int codigo)
{
    // 3550308 gives 35 and 7 gives 7; a negative code gives 0, as its text would begin with the
    // sign.
    return codigo < 0 ? 0 : QString::number(codigo).left(2).toInt();
}

bool VazioAparado(const QString& texto)
{
    return texto.trimmed().isEmpty();
}

int QuantosDigitos(const QString& texto)
{
    return int(ApenasDigitos(texto.trimmed()).size());
}

bool AlgumPreenchido(std::initializer_list<const QString*> textos)
{
    for (const QString* t : textos)
        if (!VazioAparado(*t))
            return true;
    return false;
}

bool AlgumPositivo(std::initializer_list<Currency> valores)
{
    for (Currency v : valores)
        if (v > Currency())
            return true;
    return false;
}

} // namespace nvx::nfe
