#include "fiscal/nfe_services/acertarxmlassinado.h"

namespace nvx::nfe {

namespace {

// The text between `abre` (from `desde` on) and the last `fecha` replaced by `conteudo`; false when not found in order.
bool TrocarConteudo(QString& xml, qsizetype desde, const QString& abre, const QString& fecha, const QString& conteudo)
{
    const qsizetype a = xml.indexOf(abre, desde);
    const qsizetype f = xml.lastIndexOf(fecha);
    if (a < 0 || f < a + abre.size())
        return false;
    xml.replace(a + abre.size(), f - a - abre.size(), conteudo);
    return true;
}

} // namespace

bool DeclaraUTF8(const QString& xml)
{
    const QString inicio = xml.left(50).toLower();
    const qsizetype encoding = inicio.indexOf(QLatin1String("encoding"));
    return encoding >= 0 && inicio.indexOf(QLatin1String("utf-8"), encoding) > encoding;
}

QString DeclaracaoXML(const QString& xml)
{
    const qsizetype a = xml.indexOf(QLatin1String("<?"));
    const qsizetype f = a < 0 ? -1 : xml.indexOf(QLatin1String("?>"), a);
    return f < 0 ? QString() : xml.mid(a, f + 2 - a);
}

QString AcertarXMLAssinado(const QString& xml, const QString& certificado)
{
    QString r = xml;
    const QString declaracao = DeclaracaoXML(r);
    if (!declaracao.isEmpty() && !DeclaraUTF8(declaracao))
        r.remove(r.indexOf(declaracao), declaracao.size());
    // Line breaks inside the document were removed before signing; what the
    // serialiser adds around the root element goes. A break still inside the
    // root is content the signature covers and stays.
    const qsizetype raiz = r.indexOf(u'<', declaracao.isEmpty() || !r.startsWith(declaracao) ? 0 : declaracao.size());
    if (raiz > 0) {
        QString antes = r.left(raiz);
        r = antes.remove(u'\r').remove(u'\n') + r.mid(raiz);
    }
    while (r.endsWith(u'\n') || r.endsWith(u'\r'))
        r.chop(1);

    const qsizetype p = r.lastIndexOf(QLatin1String("<SignatureValue>"));
    if (p < 0)
        return r;
    if (!certificado.isEmpty()) {
        if (!TrocarConteudo(r, p, QStringLiteral("<X509Data>"), QStringLiteral("</X509Data>"),
                u"<X509Certificate>" + certificado + u"</X509Certificate>"))
            TrocarConteudo(r, p, QStringLiteral("<KeyInfo>"), QStringLiteral("</KeyInfo>"),
                u"<X509Data><X509Certificate>" + certificado + u"</X509Certificate></X509Data>");
    } else {
        const qsizetype primeiro = r.indexOf(QLatin1String("<X509Certificate>"), p);
        const qsizetype ultimo = r.lastIndexOf(QLatin1String("<X509Certificate>"));
        if (primeiro >= 0 && ultimo > primeiro)
            r.remove(primeiro, ultimo - primeiro);
    }
    const qsizetype fim = r.indexOf(QLatin1String("</KeyInfo>"), p);
    if (fim > p) {
        QString cauda = r.mid(p, fim - p);
        cauda.remove(u' ');
        r.replace(p, fim - p, cauda);
    }
    return r;
}

} // namespace nvx::nfe
