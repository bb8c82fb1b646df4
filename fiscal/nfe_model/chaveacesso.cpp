/*
 * Builds, checks and takes apart the 44-digit access key of a fiscal document. MontarChaveAcesso
 * joins fixed-width fields into 43 digits and appends a modulo-11 check digit; the reading
 * functions first strip everything but digits, so formatted keys work too, and then cut by
 * position. Model 59 keys have another layout, which the series, numeric code and emission type
 * readers handle apart. The numeric code may be drawn at random, from a source held in one shared
 * function that can be replaced.
 */
#include "fiscal/nfe_model/chaveacesso.h"

#include "core/bib/dvs.h"
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/identificadores.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_model/ufs.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace nvx::nfe {

namespace {

// The ten repeated-digit codes and the ten running sequences; 1234567 stands for 01234567, as the
// key pads it to eight digits.
constexpr int Proibidos[] = {0,        11111111, 22222222, 33333333, 44444444, 55555555, 66666666,
                             77777777, 88888888, 99999999, 12345678, 23456789, 34567890, 45678901,
                             56789012, 67890123, 78901234, 89012345, 90123456, 1234567};

std::function<quint32(quint32)>& sorteioSubstituto()
{
    static std::function<quint32(quint32)> f;
    return f;
}

quint32 sortear(quint32 limite)
{
    if (sorteioSubstituto())
        return sorteioSubstituto()(limite);
    // libsodium must be initialised before its first draw. Calling sodium_init again is harmless;
    // only a negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium indisponível");
    return randombytes_uniform(limite);
}

// The number as exactly `largura` digits; a longer number keeps its leftmost digits.
QString campo(qint64 n, int largura)
{
    // Negative numbers are written as zeros. With width 3, 7 gives "007" and 1234 gives "123".
    return QString::number(qMax<qint64>(n, 0)).rightJustified(largura, u'0').left(largura);
}

// Positions count from 1, as in the layout of the key, whereas mid counts from 0. Missing or
// unreadable digits give 0.
int numero(const QString& d, int pos, int n)
{
    bool ok = false;
    const int v = d.mid(pos - 1, n).toInt(&ok);
    return ok ? v : 0;
}

QString digitoChave(const QString& digitos43)
{
    return DVs::DigitoModulo11(digitos43);
}

} // namespace

void SubstituirSorteio(std::function<quint32(quint32)> sorteio)
{
    sorteioSubstituto() = std::move(sorteio);
}

bool CodigoNumericoAceito(int codigo, int numero)
{
    return codigo != numero && std::find(std::begin(Proibidos), std::end(Proibidos), codigo) == std::end(Proibidos);
}

int SortearCodigoNumerico(int numero)
{
    // Draws again until a code passes, so a replacement source that keeps giving a refused code
    // would never let this loop end.
    for (;;) {
        const int candidato = int(sortear(99999999));
        if (CodigoNumericoAceito(candidato, numero))
            return candidato;
    }
}

QString MontarChaveAcesso(int cUF, const QString& documento, int serie, int modelo, int codigo, int tipoEmissao,
                          int numero, TDateTime emissao)
{
    if (codigo == -1)
        codigo = 0;
    if (codigo == 0)
        codigo = SortearCodigoNumerico(numero);
    // Must stay after the draw: placed before it, -2 would become 0 and receive a random code
    // instead of 00000000.
    if (codigo < -1)
        codigo = 0;
    const QDate d = emissao.date();
    // The widths add up to 43: 2 + 2 + 2 + 14 + 2 + 3 + 9 + 1 + 8. A date in March 2024 gives
    // "2403", and an 11-digit CPF gets three zeros in front, which DocumentoEmissorDaChave looks
    // for.
    const QString chave = campo(cUF, 2) + campo(d.year() % 100, 2) + campo(d.month(), 2)
                          + ApenasDigitos(documento).rightJustified(14, u'0', true) + campo(modelo, 2)
                          + campo(serie, 3) + campo(numero, 9) + campo(tipoEmissao, 1) + campo(codigo, 8);
    return chave + digitoChave(chave);
}

bool DigitoVerificadorChave(const QString& texto, int& digito)
{
    const QString d = ApenasDigitos(texto);
    digito = digitoChave(d.left(43)).toInt();
    return d.size() == 43;
}

QString DocumentoEmissorDaChave(const QString& chave)
{
    const QString d = ApenasDigitos(chave);
    if (d.size() != 44)
        return QString();
    const QString cnpj = d.mid(6, 14);
    if (CNPJValido(cnpj))
        return cnpj;
    // Reached only when the 14 digits are no valid CNPJ, so a valid CNPJ wins even in series 910
    // to 969.
    const int serie = numero(d, 23, 3);
    if (serie >= 910 && serie <= 969 && d.mid(6, 3) == u"000" && CPFValido(d.mid(9, 11)))
        return d.mid(9, 11);
    return QString();
}

bool ChaveAcessoValida(const QString& chave)
{
    const QString d = ApenasDigitos(chave);
    if (d.size() != 44)
        return false;
    int digito = 0;
    if (!DigitoVerificadorChave(d.left(43), digito) || digito != d.at(43).unicode() - u'0')
        return false;
    return CodigoUFValido(numero(d, 1, 2)) && AnoMesValido(d.mid(2, 4)) && !DocumentoEmissorDaChave(d).isEmpty();
}

QString ModeloDaChave(const QString& chave)
{
    return ChaveAcessoValida(chave) ? ApenasDigitos(chave).mid(20, 2) : QString();
}

int CodigoUFDaChave(const QString& chave)
{
    return numero(ApenasDigitos(chave), 1, 2);
}

QString CNPJDaChave(const QString& chave)
{
    const QString d = ApenasDigitos(chave);
    // Needs just the first 20 digits and does not validate the key, so an incomplete key still
    // yields its issuer.
    return d.size() >= 20 ? d.mid(6, 14) : QString();
}

int SerieDaChave(const QString& chave)
{
    const QString d = ApenasDigitos(chave);
    // ModeloDaChave is empty for an invalid key, which is therefore read with the common layout.
    // Model 59 uses nine digits here, positions 23 to 31, instead of three.
    return ModeloDaChave(d) == u"59" ? numero(d, 23, 9) : numero(d, 23, 3);
}

int CodigoNumericoDaChave(const QString& chave)
{
    const QString d = ApenasDigitos(chave);
    return ModeloDaChave(d) == u"59" ? numero(d, 38, 6) : numero(d, 36, 8);
}

int TipoEmissaoDaChave(const QString& chave)
{
    const QString d = ApenasDigitos(chave);
    return ModeloDaChave(d) == u"59" ? 0 : numero(d, 35, 1);
}

int DigitoDaChave(const QString& chave)
{
    const QString d = ApenasDigitos(chave);
    return d.isEmpty() ? 0 : d.back().unicode() - u'0';
}

QString FormatarChaveAcesso(const QString& chave)
{
    const QString d = ApenasDigitos(chave);
    QString r;
    for (qsizetype i = 0; i < d.size(); i += 4)
        r += d.mid(i, 4) + u' ';
    return r.trimmed();
}

QString FormatarNumeroDocumento(const QString& numero)
{
    // Text longer than nine characters keeps its first nine.
    const QString t = Aparar(numero).rightJustified(9, u'0', true);
    return t.left(3) + u'.' + t.mid(3, 3) + u'.' + t.mid(6, 3);
}

QString ChaveDosCampos(const TNFe& n)
{
    // When cNF is 0 or -1 the code is drawn, so two calls on the same document can give different
    // keys; set cNF first if the key must be repeatable.
    const QString emissor = Aparar(n.Avulsa.CNPJ).isEmpty() ? n.Emit.CNPJCPF : n.Avulsa.CNPJ;
    return MontarChaveAcesso(n.Ide.cUF, emissor, n.Ide.serie, n.Ide.modelo, n.Ide.cNF,
                             TipoEmissaoParaTexto(n.Ide.tpEmis).toInt(), n.Ide.nNF, n.Ide.dEmi);
}

QString AlertaChaveLida(const TNFe& n)
{
    const TInfNFe& i = n.infNFe;
    const QString campos = QStringLiteral("NFe") + i.ChaveDosCamposLida;
    const int digito = DigitoDaChave(i.ChaveDosCamposLida);
    // Compares only values already stored in infNFe; no key is rebuilt here, so nothing is drawn.
    if (i.IDLido == campos && i.cDVLido == digito)
        return QString();
    return QString::fromUtf8("Chave de acesso %1 e cDV %2 do XML não conferem com os campos da nota, que dão "
                             "a chave %3 e o cDV %4: mantidos como estão no XML")
        .arg(i.IDLido)
        .arg(i.cDVLido)
        .arg(campos)
        .arg(digito);
}

bool ChaveConfereComCampos(const TNFe& nfe)
{
    const QString id = QStringLiteral("NFe") + ApenasDigitos(nfe.infNFe.ID);
    const QDate emissao = nfe.Ide.dEmi.date();
    const QString esperado = campo(nfe.Ide.cUF, 2) + campo(emissao.year() % 100, 2) + campo(emissao.month(), 2)
                             + ApenasDigitos(nfe.Emit.CNPJCPF).rightJustified(14, u'0') + campo(nfe.Ide.modelo, 2)
                             + campo(nfe.Ide.serie, 3) + campo(nfe.Ide.nNF, 9)
                             + TipoEmissaoParaTexto(nfe.Ide.tpEmis) + campo(nfe.Ide.cNF, 8);
    // Skips the "NFe" prefix and compares as many digits as the fields give, leaving the check
    // digit out. No code is drawn: the stored cNF is used as it is.
    return id.mid(3, esperado.size()) == esperado;
}

} // namespace nvx::nfe
