#include "mail/arquivopedidoff.h"
#include "mail/arquivointeiro.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>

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

bool separador(QChar c)
{
    return c == QLatin1Char(';') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// A value without the characters that would add fields or records.
QString semSeparador(QString s)
{
    if (std::none_of(s.cbegin(), s.cend(), separador))
        return s; // no copy of a clean value
    for (QChar& c : s)
        if (separador(c))
            c = QLatin1Char(' ');
    return s;
}

// The characters of the decimal number (its sign included).
int tamanhoNumero(qint64 n)
{
    int k = n < 0 ? 2 : 1;
    for (quint64 m = n < 0 ? 0 - quint64(n) : quint64(n); m >= 10; m /= 10)
        ++k;
    return k;
}

// The records as texts, each field through Qt's string operations: what
// LinhasPedidoFF hands its callers.
class SaidaTexto {
public:
    void literal(QLatin1StringView t) { linha_ += t; }
    void texto(QStringView t, bool limpa) { linha_ += limpa ? semSeparador(t.toString()) : t.toString(); }
    void campo(QStringView t, int largura, bool limpa)
    {
        const QString v = limpa ? semSeparador(t.toString()) : t.toString();
        linha_ += v.left(largura).leftJustified(largura, QLatin1Char(' '));
    }
    void zeros(QStringView digitos, bool negativo, int largura)
    {
        const QString v = semSeparador(digitos.toString());
        linha_ += negativo ? QLatin1Char('-') + v.rightJustified(largura - 1, QLatin1Char('0')) : v.rightJustified(largura, QLatin1Char('0'));
    }
    void zeros(qint64 n, int largura)
    {
        if (n < 0)
            zeros(QString::number(n).mid(1), true, largura);
        else
            linha_ += QString::number(n).rightJustified(largura, QLatin1Char('0'));
    }
    void brancos(int n) { linha_ += QString(n, QLatin1Char(' ')); }
    void fimRegistro()
    {
        linhas_ << linha_;
        linha_.clear();
    }
    int registros() const { return int(linhas_.size()); }
    QStringList linhas() { return std::move(linhas_); }

private:
    QStringList linhas_;
    QString linha_;
};

// The records straight into the file's bytes: each field converted to Windows-1252
// (toWindows1252) in its place, padded or cut there, numbers written digit by digit,
// CR LF after each record. The bytes are those of SaidaTexto's records converted
// line by line, a surrogate pair split between two fields included.
class SaidaBytes {
public:
    explicit SaidaBytes(qsizetype estimativa) : buf_(estimativa, Qt::Uninitialized) {}
    void literal(QLatin1StringView t)
    {
        char* o = garante(t.size());
        std::memcpy(o, t.data(), size_t(t.size()));
        avanca(o + t.size());
    }
    void texto(QStringView t, bool limpa) { avanca(converte(t, garante(t.size()), limpa), false); }
    void campo(QStringView t, int largura, bool limpa)
    {
        const QStringView v = t.first(std::min<qsizetype>(t.size(), largura));
        char* o = converte(v, garante(largura), limpa);
        const qsizetype falta = largura - v.size();
        if (falta == 0)
            return avanca(o, false);
        std::memset(o, ' ', size_t(falta));
        avanca(o + falta);
    }
    void zeros(QStringView digitos, bool negativo, int largura)
    {
        char* o = garante(largura);
        if (negativo)
            *o++ = '-';
        const qsizetype falta = largura - (negativo ? 1 : 0) - digitos.size();
        if (falta > 0) {
            std::memset(o, '0', size_t(falta));
            o += falta;
        }
        if (negativo || falta > 0)
            altoPendente_ = false;
        avanca(converte(digitos, o, true), false);
    }
    void zeros(qint64 n, int largura)
    {
        char digitos[20];
        char* const fim = digitos + sizeof digitos;
        const char* d = escreve(n < 0 ? 0 - quint64(n) : quint64(n), fim);
        char* o = garante(largura);
        if (n < 0)
            *o++ = '-';
        const qsizetype falta = largura - (n < 0 ? 1 : 0) - (fim - d);
        if (falta > 0) {
            std::memset(o, '0', size_t(falta));
            o += falta;
        }
        std::memcpy(o, d, size_t(fim - d));
        avanca(o + (fim - d));
    }
    void brancos(int n)
    {
        char* o = garante(n);
        std::memset(o, ' ', size_t(n));
        avanca(o + n);
    }
    void fimRegistro()
    {
        literal(QLatin1StringView("\r\n"));
        ++registros_;
    }
    int registros() const { return registros_; }
    QByteArray bytes()
    {
        buf_.truncate(pos_);
        return std::move(buf_);
    }

private:
    // Room for n more bytes at the end of what was written.
    char* garante(qsizetype n)
    {
        if (pos_ + n > buf_.size())
            buf_.resize(std::max(buf_.size() * 2, pos_ + n));
        return buf_.data() + pos_;
    }
    // What was written ends at `fim`; `outro` when it came from anything but a text.
    void avanca(char* fim, bool outro = true)
    {
        pos_ = fim - buf_.constData();
        if (outro)
            altoPendente_ = false;
    }
    static char* escreve(quint64 n, char* fim)
    {
        do {
            *--fim = char('0' + n % 10);
            n /= 10;
        } while (n != 0);
        return fim;
    }
    // The text converted from `o`. A record converted whole reads a high surrogate at
    // the end of one field and a low one at the start of the next as one pair ("?"):
    // the low one is dropped here as well.
    char* converte(QStringView v, char* o, bool limpa)
    {
        if (v.isEmpty())
            return o;
        if (altoPendente_ && v.front().isLowSurrogate()) {
            altoPendente_ = false;
            v = v.sliced(1);
            if (v.isEmpty())
                return o;
        }
        char* const fim = toWindows1252(v, o);
        if (limpa)
            for (char* c = o; c < fim; ++c)
                if (*c == ';' || *c == '\r' || *c == '\n')
                    *c = ' ';
        altoPendente_ = v.back().isHighSurrogate();
        return fim;
    }

    QByteArray buf_;
    qsizetype pos_ = 0;
    int registros_ = 0;
    bool altoPendente_ = false;
};

// The fields of one layout's records handed to a Saida: the checks of the
// fixed-width fields name the layout, the field and the item in their message.
template <class Saida>
class RegistrosPedido {
public:
    RegistrosPedido(const QString& leiaute, Saida& saida) : leiaute_(leiaute), s_(saida) {}

    RegistrosPedido& literal(const char* t)
    {
        s_.literal(QLatin1StringView(t));
        return *this;
    }
    // A value whole, its separators as blanks.
    RegistrosPedido& texto(QStringView t)
    {
        s_.texto(t, true);
        return *this;
    }
    // A value already clean (dates, the observations).
    RegistrosPedido& limpo(QStringView t)
    {
        s_.texto(t, false);
        return *this;
    }
    // A name: cut to its width and padded with blanks.
    RegistrosPedido& nome(QStringView t, int largura)
    {
        s_.campo(t, largura, true);
        return *this;
    }
    // A value already clean, cut and padded.
    RegistrosPedido& ajustado(QStringView t, int largura)
    {
        s_.campo(t, largura, false);
        return *this;
    }
    // A code: padded with blanks; wider than its field, the file is refused.
    RegistrosPedido& codigo(QStringView t, int largura, const QString& campo, int item = 0)
    {
        confere(t.size(), largura, campo, item);
        s_.campo(t, largura, true);
        return *this;
    }
    // A number: right-aligned, zeros on the left; wider than its field, refused.
    RegistrosPedido& zeros(QStringView t, int largura, const QString& campo, int item = 0)
    {
        QStringView v = t.trimmed();
        const bool negativo = v.startsWith(QLatin1Char('-'));
        if (negativo)
            v = v.sliced(1);
        confere(v.size() + (negativo ? 1 : 0), largura, campo, item);
        s_.zeros(v, negativo, largura);
        return *this;
    }
    RegistrosPedido& zeros(qint64 n, int largura, const QString& campo, int item = 0)
    {
        confere(tamanhoNumero(n), largura, campo, item);
        s_.zeros(n, largura);
        return *this;
    }
    // A number as it is: its digits, after its sign when negative.
    RegistrosPedido& numero(qint64 n)
    {
        s_.zeros(n, tamanhoNumero(n));
        return *this;
    }
    RegistrosPedido& brancos(int n)
    {
        s_.brancos(n);
        return *this;
    }
    void fim() { s_.fimRegistro(); }
    // The records finished so far.
    int registros() const { return s_.registros(); }

private:
    void confere(qsizetype tamanho, int largura, const QString& campo, int item) const
    {
        if (tamanho <= largura)
            return;
        throw ErroLeiautePedido(u8("O pedido não pode ser gravado no leiaute ") + leiaute_ + QStringLiteral(": ") + campo
                                + (item > 0 ? QStringLiteral(" do item ") + QString::number(item) : QString())
                                + QStringLiteral(" tem ") + QString::number(tamanho) + u8(" posições (máximo ")
                                + QString::number(largura) + QStringLiteral(")."));
    }
    QString leiaute_;
    Saida& s_;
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
    return semSeparador(p.observacoes.join(QStringLiteral("\r\n")).left(100).trimmed());
}

qint64 totalPedido(const PedidoFF& p)
{
    qint64 t = 0;
    for (const ItemPedidoFF& i : p.itens)
        t += i.qtde;
    return t;
}

template <class R>
void textoFixo(const PedidoFF& p, R& r)
{
    r.literal("0").codigo(p.cnpj, 14, kCampoCnpj).nome(QStringView(p.razaoSocial).trimmed(), 60)
        .limpo(p.data.toString(QStringLiteral("ddMMyyyy"))).nome(p.usuario, 10).nome(observacoesPedido(p), 100).fim();
    int n = 0;
    for (const ItemPedidoFF& i : p.itens) {
        ++n;
        r.literal("1").zeros(i.nped, 7, kCampoPedido, n).codigo(QStringView(i.isbn).trimmed(), 13, kCampoIsbn, n)
            .zeros(i.qtde, 6, kCampoQtde, n).fim();
    }
    r.literal("5").zeros(totalPedido(p), 6, kCampoTotal);
    r.zeros(r.registros() + 1, 6, kCampoLinhas).fim();
}

template <class R>
void textoCsv(const PedidoFF& p, R& r)
{
    r.literal("0;").texto(p.cnpj).literal(";").texto(p.razaoSocial).literal(";").limpo(p.data.toString(QStringLiteral("ddMMyyyy")))
        .literal(";").texto(p.usuario).literal(";").limpo(observacoesPedido(p)).fim();
    for (const ItemPedidoFF& i : p.itens)
        r.literal("1;").texto(QStringView(i.nped).trimmed()).literal(";").texto(i.isbn).literal(";").numero(i.qtde).fim();
    r.literal("5;").numero(totalPedido(p)).literal(";");
    r.numero(r.registros() + 1).fim();
}

template <class R>
void pedidoNV(const PedidoFF& p, R& r)
{
    r.literal("PED").codigo(p.cnpj, 14, kCampoCnpj).nome(QStringView(p.razaoSocial).trimmed(), 60)
        .zeros(p.numero(), 7, kCampoPedido).limpo(p.data.toString(QStringLiteral("ddMMyyyy"))).fim();
    r.literal("CTT").nome(p.contatoNome, 20).nome(p.contatoTelefone, 20).fim();
    int n = 0;
    for (const ItemPedidoFF& i : p.itens) {
        ++n;
        r.literal("ITP").codigo(QStringView(i.isbn).trimmed(), 13, kCampoIsbn, n).nome(QStringView(i.titulo).left(75).trimmed(), 75)
            .zeros(i.qtde, 6, kCampoQtde, n).fim();
    }
    for (const QString& obs : p.observacoes)
        r.literal("OBS").texto(obs).fim();
    r.literal("FIM").zeros(totalPedido(p), 6, kCampoTotal);
    r.zeros(r.registros() + 1, 6, kCampoLinhas).fim();
}

template <class R>
void loyola(const PedidoFF& p, R& r)
{
    r.literal("M").limpo(p.data.toString(QStringLiteral("dd/MM/yyyy"))).zeros(p.vNPed, 6, kCampoPedido).brancos(20).texto(p.cnpj).fim();
    int n = 0;
    for (const ItemPedidoFF& i : p.itens) {
        ++n;
        QStringView isbn = i.isbn;
        while (isbn.endsWith(QLatin1Char(' ')))
            isbn.chop(1);
        r.literal("I3").codigo(isbn, 13, kCampoIsbn, n).brancos(17).zeros(n, 5, kCampoSequencia, n).zeros(i.qtde, 10, kCampoQtde, n).fim();
    }
}

template <class R>
void pearson(const PedidoFF& p, R& r)
{
    const QString data = p.data.toString(QStringLiteral("yyyyMMdd"));
    r.literal("0;").texto(p.cnpj).literal(";").texto(p.razaoSocial).literal(";").texto(p.usuario).literal(";")
        .limpo(observacoesPedido(p)).literal(";").limpo(data).literal(";1").fim();
    int n = 0;
    for (const ItemPedidoFF& i : p.itens)
        r.literal("1;").texto(QStringView(i.nped).trimmed()).literal(";").limpo(data).literal(";").texto(i.isbn).literal(";")
            .numero(i.qtde).literal(";").texto(i.titulo).literal(";").numero(++n).fim();
    r.literal("5;").numero(totalPedido(p)).literal(";1;").numero(p.itens.size() + 1).fim();
}

template <class R>
void oxford(const PedidoFF& p, R& r)
{
    const QString data = p.data.toString(QStringLiteral("yyyyMMdd"));
    QStringList linhasObs;
    for (const QString& o : p.observacoes)
        linhasObs << semSeparador(o);
    auto linha = [&] { r.zeros(r.registros() + 1, 4, kCampoLinhas); };
    r.literal("00").codigo(p.cnpj, 14, kCampoCnpj).nome(QStringView(p.razaoSocial).left(40).trimmed(), 40).nome(p.usuario, 30)
        .ajustado(linhasObs.join(QLatin1Char(';')).left(100).trimmed(), 100).limpo(data);
    linha();
    r.fim();
    int n = 0;
    for (const ItemPedidoFF& i : p.itens) {
        ++n;
        r.literal("01").zeros(i.nped, 10, kCampoPedido, n).limpo(data).codigo(QStringView(i.isbn).trimmed(), 20, kCampoIsbn, n)
            .zeros(i.qtde, 5, kCampoQtde, n).brancos(100);
        linha();
        r.fim();
    }
    r.literal("02").zeros(p.numero(), 10, kCampoPedido).literal("01  ").literal("007");
    linha();
    r.nome(p.remetente, 100).fim();
    r.literal("05").zeros(totalPedido(p), 4, kCampoTotal).brancos(6);
    linha();
    r.fim();
}

// The records of `leiaute` handed to `saida`; false for a layout that writes no file.
template <class Saida>
bool compoePedidoFF(const QString& leiaute, const PedidoFF& p, Saida& saida)
{
    RegistrosPedido<Saida> r(leiaute, saida);
    if (leiaute == QLatin1String("Texto Fixo"))
        textoFixo(p, r);
    else if (leiaute == QLatin1String("Texto CSV"))
        textoCsv(p, r);
    else if (leiaute == QLatin1String("Pedido NV"))
        pedidoNV(p, r);
    else if (leiaute == QLatin1String("Loyola"))
        loyola(p, r);
    else if (leiaute == QLatin1String("Pearson"))
        pearson(p, r);
    else if (leiaute == QLatin1String("Oxford"))
        oxford(p, r);
    else
        return false;
    return true;
}

} // namespace

QStringList LinhasPedidoFF(const QString& leiaute, const PedidoFF& pedido)
{
    SaidaTexto s;
    compoePedidoFF(leiaute, pedido, s);
    return s.linhas();
}

QByteArray BytesPedidoFF(const QString& leiaute, const PedidoFF& pedido)
{
    // The widest record of an item is Oxford's (149 bytes and its CR LF).
    SaidaBytes s(1024 + pedido.itens.size() * 152 + pedido.observacoes.size() * 104);
    if (!compoePedidoFF(leiaute, pedido, s))
        return {};
    return s.bytes();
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
