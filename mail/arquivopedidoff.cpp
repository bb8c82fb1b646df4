#include "mail/arquivopedidoff.h"
#include "mail/arquivointeiro.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace nvx::mail {

ErroLeiautePedido::ErroLeiautePedido(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}

QString ErroLeiautePedido::mensagem() const
{
    return QString::fromStdString(what());
}

const QStringList& LeiautesArquivoPedido()
{
    static const QStringList leiautes = {QStringLiteral("Pedido NV"), QStringLiteral("Texto Fixo"), QStringLiteral("Texto CSV"),
                                         QStringLiteral("Loyola"),    QStringLiteral("Pearson"),    QStringLiteral("Oxford")};
    return leiautes;
}

namespace {

// Composes the records of one layout: the checks of its fixed-width fields name
// the layout, the field and the item in their message.
class RegistrosPedido {
public:
    explicit RegistrosPedido(const QString& leiaute) : leiaute_(leiaute) {}

    // A value without the characters that would add fields or records.
    static QString semSeparador(QString s)
    {
        static const auto separador = [](QChar c) {
            return c == QLatin1Char(';') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
        };
        if (std::none_of(s.cbegin(), s.cend(), separador))
            return s; // no copy of a clean value
        for (QChar& c : s)
            if (separador(c))
                c = QLatin1Char(' ');
        return s;
    }
    // A name: cut to its width and padded with blanks.
    static QString nome(const QString& s, int largura)
    {
        return ajustado(semSeparador(s), largura);
    }
    // A value already clean, cut and padded.
    static QString ajustado(const QString& s, int largura)
    {
        return s.left(largura).leftJustified(largura, QLatin1Char(' '));
    }
    // A code: padded with blanks; wider than its field, the file is refused.
    QString codigo(const QString& s, int largura, const QString& campo, int item = 0) const
    {
        const QString v = semSeparador(s);
        confere(v.size(), largura, campo, item);
        return v.leftJustified(largura, QLatin1Char(' '));
    }
    // A number: right-aligned, zeros on the left; wider than its field, refused.
    QString zeros(const QString& s, int largura, const QString& campo, int item = 0) const
    {
        QString v = semSeparador(s.trimmed());
        const bool negativo = v.startsWith(QLatin1Char('-'));
        if (negativo)
            v.remove(0, 1);
        confere(v.size() + (negativo ? 1 : 0), largura, campo, item);
        return negativo ? QLatin1Char('-') + v.rightJustified(largura - 1, QLatin1Char('0')) : v.rightJustified(largura, QLatin1Char('0'));
    }
    QString zeros(qint64 n, int largura, const QString& campo, int item = 0) const
    {
        if (n < 0)
            return zeros(QString::number(n), largura, campo, item);
        const QString v = QString::number(n);
        confere(v.size(), largura, campo, item);
        return v.rightJustified(largura, QLatin1Char('0'));
    }

private:
    void confere(int tamanho, int largura, const QString& campo, int item) const
    {
        if (tamanho <= largura)
            return;
        throw ErroLeiautePedido(u8("O pedido não pode ser gravado no leiaute ") + leiaute_ + QStringLiteral(": ") + campo
                                + (item > 0 ? QStringLiteral(" do item ") + QString::number(item) : QString())
                                + QStringLiteral(" tem ") + QString::number(tamanho) + u8(" posições (máximo ")
                                + QString::number(largura) + QStringLiteral(")."));
    }
    QString leiaute_;
};

const QString kCampoIsbn = QStringLiteral("ISBN");
const QString kCampoQtde = QStringLiteral("Quantidade");
const QString kCampoPedido = u8("Número do pedido");
const QString kCampoCnpj = QStringLiteral("CNPJ");
const QString kCampoTotal = QStringLiteral("Quantidade total");
const QString kCampoLinhas = u8("Número de linhas");
const QString kCampoSequencia = u8("Sequência");

// The observations of the ";" and "Texto Fixo" layouts: the first 100 characters
// of the memo text (its lines joined by CR LF), trimmed.
QString observacoesPedido(const PedidoFF& p)
{
    return RegistrosPedido::semSeparador(p.observacoes.join(QStringLiteral("\r\n")).left(100).trimmed());
}

qint64 totalPedido(const PedidoFF& p)
{
    qint64 t = 0;
    for (const ItemPedidoFF& i : p.itens)
        t += i.qtde;
    return t;
}

QStringList textoFixo(const PedidoFF& p)
{
    const RegistrosPedido r(QStringLiteral("Texto Fixo"));
    QStringList l;
    l << QLatin1Char('0') + r.codigo(p.cnpj, 14, kCampoCnpj) + r.nome(p.razaoSocial.trimmed(), 60)
             + p.data.toString(QStringLiteral("ddMMyyyy")) + r.nome(p.usuario, 10) + r.nome(observacoesPedido(p), 100);
    int n = 0;
    for (const ItemPedidoFF& i : p.itens) {
        ++n;
        l << QLatin1Char('1') + r.zeros(i.nped, 7, kCampoPedido, n) + r.codigo(i.isbn.trimmed(), 13, kCampoIsbn, n)
                 + r.zeros(i.qtde, 6, kCampoQtde, n);
    }
    l << QLatin1Char('5') + r.zeros(totalPedido(p), 6, kCampoTotal) + r.zeros(l.size() + 1, 6, kCampoLinhas);
    return l;
}

QStringList textoCsv(const PedidoFF& p)
{
    auto s = &RegistrosPedido::semSeparador;
    QStringList l;
    l << QStringLiteral("0;") + s(p.cnpj) + QLatin1Char(';') + s(p.razaoSocial) + QLatin1Char(';')
             + p.data.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char(';') + s(p.usuario) + QLatin1Char(';') + observacoesPedido(p);
    for (const ItemPedidoFF& i : p.itens)
        l << QStringLiteral("1;") + s(i.nped.trimmed()) + QLatin1Char(';') + s(i.isbn) + QLatin1Char(';') + QString::number(i.qtde);
    l << QStringLiteral("5;") + QString::number(totalPedido(p)) + QLatin1Char(';') + QString::number(l.size() + 1);
    return l;
}

QStringList pedidoNV(const PedidoFF& p)
{
    const RegistrosPedido r(QStringLiteral("Pedido NV"));
    QStringList l;
    l << QStringLiteral("PED") + r.codigo(p.cnpj, 14, kCampoCnpj) + r.nome(p.razaoSocial.trimmed(), 60)
             + r.zeros(p.numero(), 7, kCampoPedido) + p.data.toString(QStringLiteral("ddMMyyyy"));
    l << QStringLiteral("CTT") + r.nome(p.contatoNome, 20) + r.nome(p.contatoTelefone, 20);
    int n = 0;
    for (const ItemPedidoFF& i : p.itens) {
        ++n;
        l << QStringLiteral("ITP") + r.codigo(i.isbn.trimmed(), 13, kCampoIsbn, n) + r.nome(i.titulo.left(75).trimmed(), 75)
                 + r.zeros(i.qtde, 6, kCampoQtde, n);
    }
    for (const QString& obs : p.observacoes)
        l << QStringLiteral("OBS") + RegistrosPedido::semSeparador(obs);
    l << QStringLiteral("FIM") + r.zeros(totalPedido(p), 6, kCampoTotal) + r.zeros(l.size() + 1, 6, kCampoLinhas);
    return l;
}

QStringList loyola(const PedidoFF& p)
{
    const RegistrosPedido r(QStringLiteral("Loyola"));
    QStringList l;
    l << QLatin1Char('M') + p.data.toString(QStringLiteral("dd/MM/yyyy")) + r.zeros(p.vNPed, 6, kCampoPedido)
             + QString(20, QLatin1Char(' ')) + RegistrosPedido::semSeparador(p.cnpj);
    int n = 0;
    for (const ItemPedidoFF& i : p.itens) {
        ++n;
        QString isbn = i.isbn;
        while (isbn.endsWith(QLatin1Char(' ')))
            isbn.chop(1);
        l << QStringLiteral("I3") + r.codigo(isbn, 13, kCampoIsbn, n) + QString(17, QLatin1Char(' '))
                 + r.zeros(n, 5, kCampoSequencia, n) + r.zeros(i.qtde, 10, kCampoQtde, n);
    }
    return l;
}

QStringList pearson(const PedidoFF& p)
{
    auto s = &RegistrosPedido::semSeparador;
    const QString data = p.data.toString(QStringLiteral("yyyyMMdd"));
    QStringList l;
    l << QStringLiteral("0;") + s(p.cnpj) + QLatin1Char(';') + s(p.razaoSocial) + QLatin1Char(';') + s(p.usuario) + QLatin1Char(';')
             + observacoesPedido(p) + QLatin1Char(';') + data + QStringLiteral(";1");
    int n = 0;
    for (const ItemPedidoFF& i : p.itens)
        l << QStringLiteral("1;") + s(i.nped.trimmed()) + QLatin1Char(';') + data + QLatin1Char(';') + s(i.isbn) + QLatin1Char(';')
                 + QString::number(i.qtde) + QLatin1Char(';') + s(i.titulo) + QLatin1Char(';') + QString::number(++n);
    l << QStringLiteral("5;") + QString::number(totalPedido(p)) + QStringLiteral(";1;") + QString::number(p.itens.size() + 1);
    return l;
}

QStringList oxford(const PedidoFF& p)
{
    const RegistrosPedido r(QStringLiteral("Oxford"));
    const QString data = p.data.toString(QStringLiteral("yyyyMMdd"));
    QStringList linhasObs;
    for (const QString& o : p.observacoes)
        linhasObs << RegistrosPedido::semSeparador(o);
    QStringList l;
    auto linha = [&] { return r.zeros(l.size() + 1, 4, kCampoLinhas); };
    l << QStringLiteral("00") + r.codigo(p.cnpj, 14, kCampoCnpj) + r.nome(p.razaoSocial.left(40).trimmed(), 40)
             + r.nome(p.usuario, 30) + RegistrosPedido::ajustado(linhasObs.join(QLatin1Char(';')).left(100).trimmed(), 100) + data + linha();
    int n = 0;
    for (const ItemPedidoFF& i : p.itens) {
        ++n;
        l << QStringLiteral("01") + r.zeros(i.nped, 10, kCampoPedido, n) + data + r.codigo(i.isbn.trimmed(), 20, kCampoIsbn, n)
                 + r.zeros(i.qtde, 5, kCampoQtde, n) + QString(100, QLatin1Char(' ')) + linha();
    }
    l << QStringLiteral("02") + r.zeros(p.numero(), 10, kCampoPedido) + QStringLiteral("01  ") + QStringLiteral("007") + linha()
             + r.nome(p.remetente, 100);
    l << QStringLiteral("05") + r.zeros(totalPedido(p), 4, kCampoTotal) + QString(6, QLatin1Char(' ')) + linha();
    return l;
}

} // namespace

QStringList LinhasPedidoFF(const QString& leiaute, const PedidoFF& pedido)
{
    if (leiaute == QLatin1String("Texto Fixo"))
        return textoFixo(pedido);
    if (leiaute == QLatin1String("Texto CSV"))
        return textoCsv(pedido);
    if (leiaute == QLatin1String("Pedido NV"))
        return pedidoNV(pedido);
    if (leiaute == QLatin1String("Loyola"))
        return loyola(pedido);
    if (leiaute == QLatin1String("Pearson"))
        return pearson(pedido);
    if (leiaute == QLatin1String("Oxford"))
        return oxford(pedido);
    return {};
}

QByteArray BytesPedidoFF(const QStringList& linhas)
{
    return toWindows1252Lines(linhas);
}

namespace {

[[noreturn]] void falhaArquivoPedFF(const QString& mensagem)
{
    throw std::runtime_error(mensagem.toStdString());
}

QString naoGravouPedFF(const QString& caminho)
{
    return u8("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(caminho);
}

} // namespace

void GravaArquivoPedidoFF(const QString& caminho, const QByteArray& bytes)
{
    if (!ArquivoInteiro::grava(caminho, bytes, nullptr))
        falhaArquivoPedFF(naoGravouPedFF(caminho));
}

QString ReservaArquivoPearson(const QString& pasta, const QDate& data)
{
    const QString base = QDir(pasta).filePath(QStringLiteral("SBS") + data.toString(QStringLiteral("yyMMdd")));
    for (int n = 1; n <= 99; ++n) {
        const QString caminho = base + QString::number(n).rightJustified(2, QLatin1Char('0')) + QStringLiteral(".TXT");
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return caminho;
        if (!f.exists())
            falhaArquivoPedFF(naoGravouPedFF(caminho));
    }
    falhaArquivoPedFF(QString(u8("Os 99 arquivos de pedido Pearson do dia ") + data.toString(QStringLiteral("dd/MM/yyyy"))
                              + u8(" já foram gravados em ") + QDir::toNativeSeparators(pasta)
                              + u8(". Envie este pedido amanhã ou em outro leiaute.")));
}

} // namespace nvx::mail
