#include "fiscal/nfe_model/tleitor.h"

#include "fiscal/nfe_model/cp1252.h"
#include "fiscal/nfe_model/leitorerros.h"
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/nfe_model/textoxml.h"

#include <QDate>
#include <QFile>
#include <QStringDecoder>
#include <QTime>

#include <charconv>
#include <limits>

namespace nvx::nfe {

namespace {

bool branco(QChar c)
{
    return c.unicode() <= 32;
}

// Leading and trailing blanks and control characters removed, without a copy.
QStringView aparar(QStringView s)
{
    qsizetype i = 0, f = s.size();
    while (i < f && branco(s[i]))
        ++i;
    while (f > i && branco(s[f - 1]))
        --f;
    return s.sliced(i, f - i);
}

QStringView aparado(const QString& s)
{
    return aparar(QStringView(s));
}

// 0-based position of the first tag "<nome>" (or "</nome>" when fechamento)
// at or after de, the name compared in any letter case; -1 when none. Tag
// names are ASCII, so one folding of a-z serves.
qsizetype acharTagSemCaixa(QStringView g, QStringView nome, bool fechamento, qsizetype de = 0)
{
    const qsizetype n = nome.size();
    const qsizetype extra = fechamento ? 3 : 2;
    for (qsizetype p = g.indexOf(u'<', de); p >= 0; p = g.indexOf(u'<', p + 1)) {
        if (p + n + extra > g.size())
            return -1;
        qsizetype q = p + 1;
        if (fechamento) {
            if (g[q] != u'/')
                continue;
            ++q;
        }
        qsizetype k = 0;
        for (; k < n; ++k) {
            const char16_t a = g[q + k].unicode(), b = nome[k].unicode();
            if (a != b && !((a | 0x20) == (b | 0x20) && (a | 0x20) >= u'a' && (a | 0x20) <= u'z'))
                break;
        }
        if (k == n && g[q + n] == u'>')
            return p;
    }
    return -1;
}

// 0-based position of the first of the texts found in s; -1 when none.
qsizetype primeiroDe(QStringView s, const QString& a, const QString& b, const QString& c = QString())
{
    qsizetype p = s.indexOf(a);
    if (p < 0)
        p = s.indexOf(b);
    if (p < 0 && !c.isEmpty())
        p = s.indexOf(c);
    return p;
}

[[noreturn]] void erroConversao(const QString& TAG, QStringView conteudo, const char* oQue)
{
    throw EConvertError(QString::fromUtf8("%1 inválida na tag <%2>: \"%3\"")
                            .arg(QString::fromUtf8(oQue), TAG, conteudo.toString()));
}

// The digits at 1-based positions inicio .. inicio + n - 1 of the content as a number.
int parte(QStringView conteudo, qsizetype inicio, qsizetype n, const QString& TAG, const char* oQue)
{
    const QStringView s = inicio - 1 < conteudo.size() ? conteudo.mid(inicio - 1, n) : QStringView();
    bool ok = false;
    const int v = s.toInt(&ok);
    if (!ok || s.size() != n)
        erroConversao(TAG, conteudo, oQue);
    return v;
}

double dataHora(QStringView conteudo, const QString& TAG, const int (&pos)[6], bool comData, bool comHora)
{
    int p[6] = {1899, 12, 30, 0, 0, 0};
    static constexpr int largura[6] = {4, 2, 2, 2, 2, 2};
    const char* oQue = comData ? "Data" : "Hora";
    for (int i = 0; i < 6; ++i)
        if ((i < 3 && comData) || (i >= 3 && comHora))
            p[i] = parte(conteudo, pos[i], largura[i], TAG, oQue);
    if ((comData && !QDate::isValid(p[0], p[1], p[2])) || (comHora && !QTime::isValid(p[3], p[4], p[5])))
        erroConversao(TAG, conteudo, oQue);
    if (!comData)
        return TDateTime::fromParts(1899, 12, 30, p[3], p[4], p[5]).value();
    return TDateTime::fromParts(p[0], p[1], p[2], p[3], p[4], p[5]).value();
}

int inteiro(QStringView conteudo)
{
    qint64 v = 0;
    bool algum = false;
    for (QChar c : conteudo) {
        if (c < u'0' || c > u'9')
            continue;
        algum = true;
        v = v * 10 + (c.unicode() - u'0');
        if (v > std::numeric_limits<qint32>::max())
            return 0;
    }
    return algum ? int(v) : 0;
}

} // namespace

double LerDecimalXML(QStringView texto, bool* ok)
{
    if (ok)
        *ok = false;
    const QStringView t = aparar(texto);
    char buf[64];
    if (t.isEmpty() || t.size() >= qsizetype(sizeof buf))
        return 0;
    qsizetype ultimo = -1;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i] == u'.' || t[i] == u',')
            ultimo = i;
    std::size_t n = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'.' || c == u',') {
            if (i == ultimo)
                buf[n++] = '.';
            continue;
        }
        if (c > 127)
            return 0;
        buf[n++] = char(c);
    }
    double v = 0;
    const auto r = std::from_chars(buf, buf + n, v);
    if (r.ec != std::errc() || r.ptr != buf + n)
        return 0;
    if (ok)
        *ok = true;
    return v;
}

TLeitor::TLeitor() = default;

void TLeitor::SetArquivo(const QString& texto)
{
    FTexto = texto;
    FArquivo = FTexto;
    FGrupo = {};
    FNivel.fill(QStringView());
}

void TLeitor::SetGrupo(const QString& texto)
{
    FGrupoProprio = texto;
    FGrupo = FGrupoProprio;
}

bool TLeitor::CarregarArquivo(const QString& CaminhoArquivo)
{
    QFile f(CaminhoArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EArquivoError(QString::fromUtf8("Não foi possível ler o arquivo \"%1\": %2")
                                .arg(CaminhoArquivo, f.errorString()));
    const QByteArray bytes = f.readAll();
    QString texto;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        texto = QString::fromUtf8(bytes.sliced(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        texto = d(bytes.sliced(2));
    } else {
        QStringDecoder d(QStringConverter::Utf8);
        texto = d(bytes);
        if (d.hasError())
            texto = DeCP1252(bytes);
    }
    // One line per CR LF, LF or lone CR, each stored followed by CR LF.
    QString linhas;
    linhas.reserve(texto.size() + texto.size() / 32);
    qsizetype i = 0;
    while (i < texto.size()) {
        qsizetype f = i;
        while (f < texto.size() && texto[f] != u'\r' && texto[f] != u'\n')
            ++f;
        linhas += QStringView(texto).sliced(i, f - i);
        linhas += u"\r\n";
        if (f < texto.size() && texto[f] == u'\r' && f + 1 < texto.size() && texto[f + 1] == u'\n')
            ++f;
        i = f + 1;
    }
    SetArquivo(linhas);
    return true;
}

QStringView TLeitor::rExtrai(int nivel, const QString& TagInicio, const QString& TagFim, int item)
{
    const QString TI = aparado(TagInicio).toString();
    const QString T = aparado(TagFim).isEmpty() ? TI : aparado(TagFim).toString();
    const qsizetype L = T.size();
    const QString fecha = u"</" + T + u'>';
    const QString fechaDoisPontos = u"</" + T + u':';

    FNivel[0] = FArquivo;
    if (nivel < 1 || nivel > 10)
        return {};
    QStringView S = FNivel[std::size_t(nivel - 1)];
    FGrupo = {};

    // The n-th group is counted by closing tags: skip the earlier ones.
    for (int i = 1; i < item; ++i) {
        const qsizetype p = S.indexOf(fecha);
        const qsizetype de = p >= 0 ? p + L + 3 : L + 2;
        S = de < S.size() ? S.sliced(de) : QStringView();
    }
    // Cut at the next closing tag, then find the opening tag inside.
    qsizetype e = primeiroDe(S, fecha, fechaDoisPontos);
    S = S.first(qMin(S.size(), (e >= 0 ? e + 1 : 0) + L + 3));
    const qsizetype b = primeiroDe(S, u'<' + TI + u'>', u'<' + TI + u' ', u'<' + TI + u':');
    if (b < 0)
        return {};
    S = S.sliced(b);
    e = primeiroDe(S, fecha, fechaDoisPontos);
    S = S.first(qMin(S.size(), (e >= 0 ? e + 1 : 0) + L + 2));
    while (!S.isEmpty() && branco(S.back()))
        S.chop(1);
    FNivel[std::size_t(nivel)] = S;
    FGrupo = S;
    return S;
}

QVariant TLeitor::rCampo(TdfTipoCampo Tipo, const QString& TAG) const
{
    const QStringView K = aparado(TAG);
    const QStringView G = FGrupo;
    const qsizetype b = acharTagSemCaixa(G, K, false);
    const qsizetype c = acharTagSemCaixa(G, K, true);
    QStringView conteudo;
    if (c >= 0 && b < c) {
        const qsizetype inicio = b >= 0 ? b + K.size() + 2 : G.first(c).lastIndexOf(u'>') + 1;
        if (inicio > 0 && inicio <= c)
            conteudo = aparar(G.sliced(inicio, c - inicio));
    }

    switch (Tipo) {
    case tcStr: return DecodificarTextoXML(conteudo.toString());
    case tcEsp: return conteudo.toString();
    case tcBoolStr:
    case tcStrOrig:
    case tcNumStr:
        throw EConvertError(u"Tag <" + K.toString().toUpper() + QString::fromUtf8("> com conteúdo inválido. ")
                            + conteudo.toString());
    default: break;
    }
    if (conteudo.isEmpty())
        return 0;
    const QString tag = K.toString();
    switch (Tipo) {
    case tcInt: return inteiro(conteudo);
    case tcDat: return dataHora(conteudo, tag, {1, 6, 9, 0, 0, 0}, true, false);
    case tcDatHor:
        if (conteudo.contains(u'/'))
            return dataHora(conteudo, tag, {7, 4, 1, 11, 14, 17}, true, true);
        return dataHora(conteudo, tag, {1, 6, 9, 12, 15, 18}, true, true);
    case tcHor: return dataHora(conteudo, tag, {0, 0, 0, 1, 4, 7}, false, true);
    case tcDatCFe: return dataHora(conteudo, tag, {1, 5, 7, 0, 0, 0}, true, false);
    case tcHorCFe: return dataHora(conteudo, tag, {0, 0, 0, 1, 3, 5}, false, true);
    case tcDatVcto: return dataHora(conteudo, tag, {7, 4, 1, 0, 0, 0}, true, false);
    case tcDatHorCFe: return dataHora(conteudo, tag, {1, 5, 7, 9, 11, 13}, true, true);
    default: return LerDecimalXML(conteudo);
    }
}

QString TLeitor::rCampoCNPJCPF() const
{
    const QString cnpj = rCampo(tcStr, QStringLiteral("CNPJ")).toString();
    if (!aparado(cnpj).isEmpty())
        return cnpj;
    return rCampo(tcStr, QStringLiteral("CPF")).toString();
}

QString TLeitor::rAtributo(const QString& Atributo, const QString& Tag) const
{
    const QStringView A = aparado(Atributo);
    if (A.isEmpty())
        return {};
    const QStringView G = FGrupo;
    const QStringView Tg = aparado(Tag);
    const qsizetype t = Tg.isEmpty() ? -1 : G.indexOf(Tg);

    auto procurar = [&](qsizetype de) {
        if (A.endsWith(u'='))
            return G.indexOf(A, de);
        qsizetype p = G.indexOf(QString(A.toString() + u'='), de);
        if (p < 0)
            p = G.indexOf(QString(A.toString() + u' '), de);
        return p;
    };
    qsizetype p = procurar(0);
    if (t >= 0 && p < t)
        p = procurar(t);
    if (p < 0)
        return {};
    QStringView R = aparar(G.sliced(p + A.size()));
    const qsizetype duplas = R.indexOf(u'"');
    const qsizetype simples = R.indexOf(u'\'');
    QChar aspa;
    if (simples >= 0 && (duplas < 0 || simples < duplas))
        aspa = u'\'';
    else if (duplas >= 0)
        aspa = u'"';
    else
        return {};
    R = aparar(R.sliced(R.indexOf(aspa) + 1));
    const qsizetype fim = R.indexOf(aspa);
    const QStringView valor = fim >= 0 ? R.first(fim) : R;
    if (valor.isEmpty())
        return {};
    return DecodificarTextoXML(valor.toString());
}

int TLeitor::PosLast(QStringView SubStr, QStringView S)
{
    if (SubStr.isEmpty())
        return 0;
    return int(S.lastIndexOf(SubStr) + 1);
}

} // namespace nvx::nfe
