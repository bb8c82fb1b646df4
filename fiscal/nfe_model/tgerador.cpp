/*
 * Builds an XML document as one growing string: groups and fields are appended in the order the
 * caller asks for them, and nothing already written is revisited. IniciarArquivo starts a run;
 * wGrupo then writes tags while keeping the path of open groups and the indentation level. wCampo
 * turns a typed value into text by its kind, checks it, and appends the element, escaping through
 * AcrescentarTextoXML where needed. The CNPJ and CPF methods settle digits and padding first, then
 * hand over to wCampo. Problems become lines in ListaDeAlertas through wAlerta, which quotes the
 * current path, so writing goes on after a bad value.
 */
#include "fiscal/nfe_model/tgerador.h"

#include "fiscal/nfe_model/identificadores.h"
#include "fiscal/nfe_model/textodecimal.h"
#include "fiscal/nfe_model/textoxml.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace nvx::nfe {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The -1 is not reached from wCampo, which asks only for the decimal kinds.
int casasDecimais(TdfTipoCampo t)
{
    switch (t) {
    case tcDe2: return 2;
    case tcDe3: return 3;
    case tcDe4: return 4;
    case tcDe6: return 6;
    case tcDe8: return 8;
    case tcDe10: return 10;
    default: return -1;
    }
}

// The value as text, as an alert quotes it and the text kinds take it.
QString comoTexto(const ValorCampo& v)
{
    switch (v.tipo) {
    case ValorCampo::Texto: return v.texto;
    case ValorCampo::Inteiro: return QString::number(v.inteiro);
    case ValorCampo::Decimal: return TextoDouble(v.decimal);
    case ValorCampo::Moeda: return v.moeda.toString();
    case ValorCampo::Data: return DataHoraParaXML(v.data);
    case ValorCampo::Logico: return v.logico ? QStringLiteral("True") : QStringLiteral("False");
    }
    return QString();
}

// False means the value has no integer reading, and wCampo then uses 0. Fractions round half away
// from zero: 2.5 gives 3 and -2.5 gives -3.
bool comoInteiro(const ValorCampo& v, qint64* r)
{
    switch (v.tipo) {
    case ValorCampo::Texto: {
        bool ok = false;
        *r = Aparar(v.texto).toLongLong(&ok);
        return ok;
    }
    case ValorCampo::Inteiro: *r = v.inteiro; return true;
    // Rounding an infinity or a NaN gives a meaningless number, so the false result tells the
    // caller to discard it.
    case ValorCampo::Decimal: *r = std::llround(v.decimal); return std::isfinite(v.decimal);
    case ValorCampo::Moeda: *r = std::llround(v.moeda.toDouble()); return true;
    case ValorCampo::Data: *r = qint64(v.data.value()); return true;
    case ValorCampo::Logico: *r = v.logico ? 1 : 0; return true;
    }
    return false;
}

TDateTime comoData(const ValorCampo& v)
{
    if (v.tipo == ValorCampo::Data)
        return v.data;
    if (v.tipo == ValorCampo::Decimal)
        return TDateTime(v.decimal);
    if (v.tipo == ValorCampo::Texto) {
        const QDateTime dt = QDateTime::fromString(Aparar(v.texto), Qt::ISODate);
        return TDateTime::fromDateTime(dt);
    }
    return TDateTime();
}

// The text of a decimal kind, into `t`, and whether the value is zero; a value that
// does not convert reads as 0 with the text "0.00".
void textoDecimal(QString& t, const ValorCampo& v, int casas, bool suprimir, bool* zero)
{
    double d = 0;
    switch (v.tipo) {
    case ValorCampo::Moeda:
        *zero = v.moeda.raw() == 0;
        // With `suprimir`, only whole amounts lose their decimals: 12.00 asks for 0 places, while
        // 12.50 in a tcDe2 field still asks for 2.
        TextoDecimalEm(t, v.moeda, suprimir && v.moeda.raw() % Currency::Scale == 0 ? 0 : casas);
        return;
    case ValorCampo::Inteiro:
        *zero = v.inteiro == 0;
        if (suprimir)
            t = QString::number(v.inteiro);
        else
            TextoDecimalEm(t, double(v.inteiro), casas);
        return;
    case ValorCampo::Decimal:
        d = v.decimal;
        break;
    case ValorCampo::Texto:
        if (!LerDouble(v.texto, &d)) {
            *zero = true;
            // The text is fixed whatever `casas` says. As the value also counts as zero, wCampo
            // leaves an optional field out and writes a required one with this text.
            t = QStringLiteral("0.00");
            return;
        }
        break;
    default:
        *zero = true;
        t = QStringLiteral("0.00");
        return;
    }
    *zero = d == 0;
    // An infinity equals its own truncation, so without the isfinite test it would pass for a
    // whole number.
    TextoDecimalEm(t, d, suprimir && std::isfinite(d) && d == std::trunc(d) ? 0 : casas);
}

// Unlike PreencherZerosEsquerda it does not cut: a text longer than `min` passes whole, so that
// wCampo's check against the maximum can still see it.
QString zerosEsquerda(const QString& t, int min)
{
    return t.size() < min ? t.rightJustified(min, u'0') : t;
}

} // namespace

bool TagNaLista(const QString& tag, const QString& lista)
{
    // Walks the list in place: this runs for every group written.
    const QStringView l(lista);
    const bool barraNaTag = tag.contains(u'|');
    qsizetype i = 0;
    while (i < l.size()) {
        qsizetype j = l.indexOf(u'|', i);
        if (j < 0)
            j = l.size();
        // A leading, trailing or doubled bar gives an empty entry, which must be skipped because
        // each tag begins with the empty text and would match.
        if (j > i) {
            const QStringView entrada = l.mid(i, j - i);
            if (tag.startsWith(entrada) || (barraNaTag && tag.contains(u'|' + entrada.toString())))
                return true;
        }
        i = j + 1;
    }
    return false;
}

// ListaDeAlertas and Opcoes.NivelIdentacao are left as they are, so alerts of successive runs add
// up until the caller empties the list.
void TGerador::IniciarArquivo()
{
    // truncate keeps the buffer for the next document, where clear() would release it.
    ArquivoFormatoXML.truncate(0);
    FNiveis.clear();
    FTagNivel.clear();
    FTagNivelAtual = true;
    CamposVazios.clear();
    if (ArquivoFormatoXML.capacity() < CapacidadeInicial)
        ArquivoFormatoXML.reserve(CapacidadeInicial);
}

const QString& TGerador::TagNivel() const
{
    // wGrupo only marks the path as stale; the text is rebuilt here on demand. The reference
    // returned is to that one cached string, so its content changes with later calls.
    if (!FTagNivelAtual) {
        FTagNivel.clear();
        for (const QString& n : FNiveis)
            FTagNivel += u'<' + n + u'>';
        FTagNivelAtual = true;
    }
    return FTagNivel;
}

QString TGerador::recuo() const
{
    // The level can fall below zero, since wGrupo lowers it for unmatched closings and for
    // IgnorarTagIdentacao; that reads as no indentation. A size of 2 at level 3 gives 6 blanks.
    return QString(qMax(0, Opcoes.TamanhoIdentacao * Opcoes.NivelIdentacao), u' ');
}

// The path is taken at the moment of the call, so an alert about a field must be raised before its
// group is closed.
void TGerador::wAlerta(const QString& ID, const QString& TAG, const QString& Descricao, const QString& Alerta)
{
    if (Aparar(Alerta).isEmpty())
        return;
    QString linha = Opcoes.FormatoAlerta;
    linha.replace(QStringLiteral("%TAGNIVEL%"), TagNivel());
    linha.replace(QStringLiteral("%TAG%"), TAG);
    linha.replace(QStringLiteral("%ID%"), ID);
    linha.replace(QStringLiteral("%MSG%"), Alerta);
    linha.replace(QStringLiteral("%DESCRICAO%"), Aparar(Descricao));
    ListaDeAlertas.append(linha);
}

void TGerador::wTexto(const QString& Texto)
{
    // No prefix, escaping, indentation or path tracking applies here: groups opened inside the
    // text are unknown to TagNivel, and the caller answers for its being well formed.
    ArquivoFormatoXML += Texto;
}

bool TGerador::ListaDeTags::contem(const QString& tag, const QString& lista)
{
    // The same list as the last group's, shared, is not compared again.
    if (lista.constData() != texto.constData() && lista != texto) {
        // Sharing the caller's buffer makes the pointer comparison above succeed next time.
        // Holding it is also what makes that comparison sound: the buffer cannot be freed and
        // reused for another list, and a change made to the caller's string detaches it to a new
        // address.
        texto = lista;
        entradas.clear();
        iniciais.clear();
        for (const QStringView e : QStringView(texto).split(u'|', Qt::SkipEmptyParts)) {
            entradas.push_back(e.toString());
            // Empty parts were skipped in the split, so front() has a character to read.
            iniciais += e.front();
        }
    }
    if (entradas.empty())
        return false;
    const bool barraNaTag = tag.contains(u'|');
    // Most tags begin with no entry's first character.
    if (!barraNaTag && (tag.isEmpty() || !iniciais.contains(tag.front())))
        return false;
    for (const QString& e : entradas)
        if (tag.startsWith(e) || (barraNaTag && tag.contains(u'|' + e)))
            return true;
    return false;
}

// A self-closed group is handled as an opening: unless it matches IgnorarTagNivel it joins the
// path, and with `Identar` true it deepens the indentation.
void TGerador::wGrupo(const QString& TAG, const QString& ID, bool Identar)
{
    const bool fecha = TAG.startsWith(u'/');
    // The prefix goes after the slash of a closing tag: "/ide" with prefix "x:" becomes "/x:ide".
    // The path and both lists work on this prefixed name.
    const QString nome = Prefixo.isEmpty() ? TAG
                         : fecha          ? QString(u'/' + Prefixo + TAG.mid(1))
                                          : QString(Prefixo + TAG);
    if (!FIgnorarNivel.contem(nome, IgnorarTagNivel)) {
        FTagNivelAtual = false;
        if (!fecha) {
            FNiveis.push_back(nome);
        } else if (QStringView(nome).mid(1, 3) == u"det") {
            // The item closes with everything opened in it; without one open, the whole path.
            const auto det = std::find_if(FNiveis.begin(), FNiveis.end(),
                                          [](const QString& n) { return n.startsWith(u"det"); });
            // With infNFe, det nItem="1" and prod open, "/det" leaves only infNFe, even if prod
            // was not closed.
            FNiveis.erase(det == FNiveis.end() ? FNiveis.begin() : det, FNiveis.end());
        } else {
            // The last opening of the group, written without attributes or else with them.
            const QStringView grupo = QStringView(nome).mid(1);
            const auto ultima = [&](bool comAtributos) {
                // Searched from the innermost group outwards. With attributes, a blank must follow
                // the name, so "infNFe" finds "infNFe Id=..." but not "infNFeSupl". A reverse
                // iterator's base() points one element further on, hence the std::next before it.
                for (auto i = FNiveis.rbegin(); i != FNiveis.rend(); ++i)
                    if (comAtributos ? i->size() > grupo.size() && i->startsWith(grupo) && i->at(grupo.size()) == u' '
                                     : *i == grupo)
                        return std::next(i).base();
                return FNiveis.end();
            };
            auto i = ultima(false);
            if (i == FNiveis.end())
                i = ultima(true);
            // A closing without a matching opening leaves the path alone.
            if (i != FNiveis.end())
                FNiveis.erase(i);
        }
    }
    // Lowered before a closing tag is written and raised after an opening one, so that both stand
    // in the same column: opened at level 2, contents at 3, closed at 2 again. The level is
    // counted even when IdentarXML is off.
    if (Identar && fecha)
        --Opcoes.NivelIdentacao;
    // A listed opening is written one level to the left, and the increment at the end brings back
    // the level it had, so its contents are not pushed deeper.
    if (FIgnorarIdentacao.contem(nome, IgnorarTagIdentacao))
        --Opcoes.NivelIdentacao;
    if (Opcoes.IdentarXML)
        ArquivoFormatoXML += recuo() + u'<' + nome + u'>' + CRLF;
    else
        ArquivoFormatoXML += u'<' + nome + u'>';
    if (Identar && !fecha)
        ++Opcoes.NivelIdentacao;
}

void TGerador::wCampo(TdfTipoCampo Tipo, const QString& ID, const QString& TAG, qint16 min, qint16 max,
                      qint16 ocorrencias, const ValorCampo& valor, const QString& Descricao,
                      bool ParseTextoXML, const QString& Atributo)
{
    // A negative count skips the checks too, so no alert is raised.
    if (ocorrencias < 0)
        return;
    // The id is trimmed only for an alert, which few fields raise.
    const QString atributo = Atributo.isEmpty() ? QString() : Aparar(Atributo);
    const QString tag = Prefixo.isEmpty() ? Aparar(TAG) : QString(Prefixo + Aparar(TAG));
    // Copies, because the decimal kinds widen both limits below.
    int minimo = min, maximo = max;
    QString texto;
    bool vazio = false;
    // Numbers are digits, a sign and the decimal character: nothing in them to escape.
    bool numero = false;

    switch (Tipo) {
    case tcStr:
        texto = Aparar(valor.tipo == ValorCampo::Texto ? valor.texto : comoTexto(valor));
        vazio = texto.isEmpty();
        break;
    case tcStrOrig:
        // Blanks alone count as a value here. Edge blanks reach the output only when
        // `ParseTextoXML` is false, as the escaping path trims.
        texto = comoTexto(valor);
        vazio = texto.isEmpty();
        break;
    case tcNumStr:
        texto = Aparar(comoTexto(valor));
        // Emptiness is judged before the padding; afterwards an empty text with a minimum of 3
        // would read "000" and look filled in.
        vazio = texto.isEmpty();
        texto = zerosEsquerda(texto, minimo);
        break;
    case tcEsp:
        texto = Aparar(comoTexto(valor));
        if (!TextoNumerico(texto))
            wAlerta(Aparar(ID), tag, Descricao, QString::fromUtf8("Conteúdo inválido"));
        vazio = comoTexto(valor).isEmpty();
        break;
    case tcInt: {
        qint64 n = 0;
        if (!comoInteiro(valor, &n))
            n = 0;
        texto = zerosEsquerda(QString::number(n), minimo);
        // Zero is empty only for an optional field; a required one is written, padded to the
        // minimum. With a minimum of 3, 7 becomes "007".
        vazio = n == 0 && ocorrencias == 0;
        numero = true;
        break;
    }
    case tcDe2: case tcDe3: case tcDe4: case tcDe6: case tcDe8: case tcDe10: {
        // The caller's limits count digits, so the decimal character gets one more place: with a
        // minimum of 3, 1.5 as tcDe2 needs 4 characters and "1.50" has them.
        if (!Opcoes.SuprimirDecimais) {
            ++minimo;
            ++maximo;
        }
        bool zero = false;
        textoDecimal(FNumero, valor, casasDecimais(Tipo), Opcoes.SuprimirDecimais, &zero);
        texto = FNumero;
        if (Opcoes.DecimalChar != u'.')
            texto.replace(u'.', Opcoes.DecimalChar);
        texto = zerosEsquerda(texto, minimo);
        vazio = zero && ocorrencias == 0;
        // Any other decimal character might be markup, so such a number still goes through the
        // escaping.
        numero = Opcoes.DecimalChar == u'.' || Opcoes.DecimalChar == u',';
        break;
    }
    case tcDat: case tcDatCFe: case tcDatHor: case tcDatVcto: {
        const TDateTime d = comoData(valor);
        // 1899-12-30 is day zero of this serial date system, so it stands for a date not filled
        // in, even when a time of day is present.
        vazio = d.date() == QDate(1899, 12, 30);
        const QString formato = Tipo == tcDat      ? QStringLiteral("yyyy-MM-dd")
                                : Tipo == tcDatCFe ? QStringLiteral("yyyyMMdd")
                                : Tipo == tcDatVcto ? QStringLiteral("dd/MM/yyyy")
                                                    : QString();
        texto = Tipo == tcDatHor ? DataHoraParaXML(d) : d.date().toString(formato);
        break;
    }
    case tcHor: case tcHorCFe: {
        const QTime t = comoData(valor).time();
        // Midnight reads as no time given; milliseconds are not looked at.
        vazio = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
        texto = t.toString(Tipo == tcHor ? QStringLiteral("HH:mm:ss") : QStringLiteral("HHmmss"));
        break;
    }
    case tcBoolStr: {
        // The flag is left false for currency, decimal and date values, which therefore give
        // "false". `vazio` stays false, so an optional field is written for either value.
        bool b = valor.logico;
        if (valor.tipo == ValorCampo::Texto)
            b = Aparar(valor.texto).compare(u"true", Qt::CaseInsensitive) == 0 || Aparar(valor.texto) == u"1";
        else if (valor.tipo == ValorCampo::Inteiro)
            b = valor.inteiro != 0;
        texto = b ? QStringLiteral("true") : QStringLiteral("false");
        break;
    }
    case tcDatHorCFe:
        break;
    }

    QString mensagem;
    const qsizetype n = texto.size();
    // A minimum of 0 silences this alert, yet the field is still written as an empty element and
    // listed in CamposVazios; wCampoCNPJ relies on this for foreign parties.
    if (ocorrencias == 1 && vazio && minimo > 0)
        mensagem = QStringLiteral("Nenhum valor informado");
    else if (n >= 1 && n < minimo)
        mensagem = QString::fromUtf8("Tamanho menor que o mínimo permitido");
    if (n > maximo)
        mensagem = QString::fromUtf8("Tamanho maior que o máximo permitido");
    // Quotes the value as received, not the padded or formatted text that was measured: "A" with a
    // minimum of 2 ends in " [A]".
    if (!vazio && mensagem.startsWith(u"Tamanho"))
        mensagem += QStringLiteral(" [") + comoTexto(valor) + u']';
    if (!mensagem.isEmpty())
        wAlerta(Aparar(ID), tag, Descricao, mensagem);

    // Alerts are already collected by now. Only fields stop here: wGrupo and wTexto do not look at
    // this option.
    if (Opcoes.SomenteValidar)
        return;
    const QString attr = atributo.isEmpty() ? QString() : u' ' + atributo;
    if (ocorrencias == 1 && vazio) {
        CamposVazios << (Aparar(Descricao).isEmpty() ? tag : Aparar(Descricao) + QStringLiteral(" (") + tag + u')');
        if (Opcoes.IdentarXML) {
            ArquivoFormatoXML += recuo()
                                 + (Opcoes.TagVaziaNoFormatoResumido ? QString(u'<' + tag + QStringLiteral("/>"))
                                                                     : QString(u'<' + tag + QStringLiteral("></") + tag + u'>'))
                                 + CRLF;
        } else {
            ArquivoFormatoXML += Opcoes.TagVaziaNoFormatoResumido
                                     ? QString(u'<' + tag + attr + QStringLiteral("/>"))
                                     : QString(u'<' + tag + attr + QStringLiteral("></") + tag + u'>');
        }
    } else if (!vazio) {
        // The content goes straight into the output, escaped on the way.
        if (Opcoes.IdentarXML)
            ArquivoFormatoXML += recuo();
        ArquivoFormatoXML += u'<' + tag + attr + u'>';
        // Text written with `ParseTextoXML` false must already be valid XML content. In the other
        // branch QuebraLinha is inserted after the escaping, so it goes out verbatim.
        if (ParseTextoXML && !numero)
            AcrescentarTextoXML(ArquivoFormatoXML, Opcoes.RetirarEspacos, texto, Opcoes.RetirarAcentos, true,
                                Opcoes.QuebraLinha);
        else
            ArquivoFormatoXML += texto;
        ArquivoFormatoXML += u"</" + tag + u'>';
        if (Opcoes.IdentarXML)
            ArquivoFormatoXML += CRLF;
    }
}

// The digit count chooses the element: 1 to 11 digits make a CPF, none or more than 11 a CNPJ.
// With padding, "123" becomes the CPF 00000000123, and 12 digits gain two zeros as a CNPJ.
void TGerador::wCampoCNPJCPF(const QString& ID1, const QString& ID2, const QString& CNPJCPF, bool obrigatorio,
                             bool PreencheZeros)
{
    QString doc = ApenasDigitos(Aparar(CNPJCPF));
    qsizetype n = doc.size();
    const qint16 ocorrencias = obrigatorio ? 1 : 0;
    if (n >= 1 && n <= 11) {
        if (PreencheZeros && n != 11) {
            doc = doc.rightJustified(11, u'0');
            n = 11;
        }
        wCampo(tcStr, ID2, QStringLiteral("CPF"), 0, 11, ocorrencias, doc);
        if (!CPFValido(doc))
            wAlerta(ID2, QStringLiteral("CPF"), QStringLiteral("CPF"), QString::fromUtf8("Conteúdo inválido"));
    } else {
        // An optional empty document stays empty, so wCampo omits it. A required empty one becomes
        // fourteen zeros, which CNPJValido then judges.
        if (PreencheZeros && (obrigatorio || n > 0) && n != 14) {
            doc = doc.rightJustified(14, u'0', true);
            n = 14;
        }
        wCampo(tcStr, ID1, QStringLiteral("CNPJ"), 0, 14, ocorrencias, doc);
        if (n > 0 && !CNPJValido(doc))
            wAlerta(ID1, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), QString::fromUtf8("Conteúdo inválido"));
    }
    // Padding brings the length to 11 or 14, so this concerns calls with `PreencheZeros` false,
    // such as one with 9 digits.
    if (n != 0 && n != 11 && n != 14)
        wAlerta(ID1 + u'-' + ID2, QStringLiteral("CNPJ-CPF"), QStringLiteral("CNPJ/CPF"),
                QString::fromUtf8("Conteúdo inválido"));
}

void TGerador::wCampoCNPJ(const QString& ID, const QString& CNPJ, int cPais, bool obrigatorio)
{
    if (cPais == 1058) {
        const QString doc = ApenasDigitos(Aparar(CNPJ));
        wCampo(tcEsp, ID, QStringLiteral("CNPJ"), 14, 14, obrigatorio ? 1 : 0, doc, QStringLiteral("CNPJ(MF)"));
        if (!CNPJValido(doc))
            wAlerta(ID, QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"), QString::fromUtf8("Conteúdo inválido"));
    } else {
        // The empty element is written whatever `obrigatorio` says, because the count is fixed at
        // 1; the minimum of 0 avoids the missing-value alert.
        wCampo(tcStr, ID, QStringLiteral("CNPJ"), 0, 0, 1, QString());
    }
}

} // namespace nvx::nfe
