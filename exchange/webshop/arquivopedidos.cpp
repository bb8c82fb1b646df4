#include "exchange/webshop/arquivopedidos.h"
#include "core/bib/bib_arquivotexto.h"
#include "core/bib/bib_textos.h"
#include "exchange/catalog_data/importacaocatalogo.h"

namespace nvx::exchange::webshop {

namespace {

// A refusal met while reading: the line and the reason.
struct RecusaPedidos {
    int linha;
    QString motivo;
};

QString campoSite(const QString& l, int de, int ate)
{
    return Bib::CampoPosicao(l, de, ate).trimmed();
}

// Upper case without accents, as the shop's names and addresses are stored.
QString maiusculoSite(const QString& l, int de, int ate)
{
    return Bib::RetiraAcentos(campoSite(l, de, ate)).toUpper();
}

// A whole number of a field; `vazio` is the value of a blank field, -1 refuses it.
int inteiroSite(const QString& l, int de, int ate, int linha, const QString& nome, int vazio = -1)
{
    const QStringView v = Bib::VistaPosicao(l, de, ate);
    if (v.trimmed().isEmpty() && vazio >= 0)
        return vazio;
    qint64 n = 0;
    if (!Bib::InteiroCampo(v, false, &n) || n > 999999999)
        throw RecusaPedidos{linha, nome + QStringLiteral(" inválido(a): \"") + v.toString() + QLatin1Char('"')};
    return int(n);
}

Currency valorSite(const QString& l, int de, int linha, const QString& nome, bool vazioZero)
{
    const QStringView v = Bib::VistaPosicao(l, de, de + 7);
    if (vazioZero && v.trimmed().isEmpty())
        return Currency();
    Currency c;
    if (!ValorSite(v, &c))
        throw RecusaPedidos{linha, nome + QStringLiteral(" inválido(a): \"") + v.toString() + QLatin1Char('"')};
    return c;
}

QDate dataSite(const QString& l, int de, int ate, int linha, const QString& nome)
{
    const QDate d = DataSite(Bib::VistaPosicao(l, de, ate));
    if (!d.isValid())
        throw RecusaPedidos{linha, nome + QStringLiteral(" inválida: \"") + Bib::CampoPosicao(l, de, ate)
                                       + QLatin1Char('"')};
    return d;
}

ClienteArquivo leCliente(const QString& l, int linha)
{
    ClienteArquivo c;
    c.linha = linha;
    c.codigoSite = campoSite(l, 4, 9);
    c.nome = maiusculoSite(l, 10, 59);
    EnderecoSite& e = c.endereco;
    e.endereco = maiusculoSite(l, 60, 129);
    e.numero = campoSite(l, 130, 139);
    e.complemento = maiusculoSite(l, 140, 159);
    e.bairro = maiusculoSite(l, 160, 179);
    e.cidade = maiusculoSite(l, 180, 199);
    e.cep = campoSite(l, 200, 208);
    e.uf = campoSite(l, 209, 210).toUpper();
    e.telefone = campoSite(l, 211, 230);
    c.celular = campoSite(l, 231, 250);
    c.cgc = campoSite(l, 251, 268);
    c.email = campoSite(l, 269, 318).toLower();
    EnderecoSite& d = c.entrega;
    d.contato = maiusculoSite(l, 319, 368);
    d.endereco = maiusculoSite(l, 369, 438);
    d.numero = campoSite(l, 439, 448);
    d.complemento = campoSite(l, 449, 468);
    d.bairro = maiusculoSite(l, 469, 488);
    d.cidade = maiusculoSite(l, 489, 508);
    d.cep = campoSite(l, 509, 517);
    d.uf = campoSite(l, 518, 519).toUpper();
    d.telefone = campoSite(l, 520, 539);
    e.regiaoExterior = maiusculoSite(l, 550, 579);
    e.pais = inteiroSite(l, 580, 582, linha, QStringLiteral("País do cliente"), 0);
    d.regiaoExterior = maiusculoSite(l, 583, 612);
    d.pais = inteiroSite(l, 613, 615, linha, QStringLiteral("País da entrega"), 0);
    c.inscr = campoSite(l, 616, 630);
    c.estrangeiro = Bib::CampoPosicao(l, 631, 631) == QLatin1String("S");
    c.vendedor = campoSite(l, 632, 641);
    return c;
}

AlunoArquivo leAluno(const QString& l, int linha)
{
    AlunoArquivo a;
    a.linha = linha;
    a.nreg = inteiroSite(l, 4, 9, linha, QStringLiteral("Número do aluno"));
    a.nome = campoSite(l, 10, 59);
    a.serie = campoSite(l, 60, 89);
    a.escola = CodigoEscolaSite(campoSite(l, 90, 97));
    return a;
}

PedidoArquivo lePedido(const QString& l, int linha)
{
    PedidoArquivo p;
    p.linha = linha;
    p.nsite = inteiroSite(l, 4, 10, linha, QStringLiteral("Número do pedido"));
    p.data = dataSite(l, 11, 16, linha, QStringLiteral("Data do pedido"));
    p.hora = Bib::CampoPosicao(l, 17, 21);
    const QStringView inteiro = Bib::VistaPosicao(l, 22, 26).trimmed();
    qint64 reais = 0;
    if (!inteiro.isEmpty() && !Bib::InteiroCampo(inteiro, false, &reais))
        throw RecusaPedidos{linha, QStringLiteral("Valor do pedido inválido: \"") + Bib::CampoPosicao(l, 22, 29)
                                       + QLatin1Char('"')};
    p.continuacao = reais <= 0;
    if (!p.continuacao) {
        p.valor = valorSite(l, 22, linha, QStringLiteral("Valor do pedido"), false);
        p.outros = valorSite(l, 30, linha, QStringLiteral("Outros valores"), true);
        p.fpg = Bib::CampoPosicao(l, 38, 39);
        p.parc = inteiroSite(l, 40, 41, linha, QStringLiteral("Número de parcelas"), 0);
        p.ndocto = campoSite(l, 42, 57);
        p.complemento = campoSite(l, 58, 61);
        p.validade = Bib::CampoPosicao(l, 62, 65);
        p.autoriza = campoSite(l, 66, 75);
        if (!campoSite(l, 76, 83).isEmpty())
            p.primeiroVencimento = dataSite(l, 76, 83, linha, QStringLiteral("Data do primeiro vencimento"));
        p.credito = valorSite(l, 84, linha, QStringLiteral("Crédito fidelidade"), true);
    }
    p.transp = campoSite(l, 92, 96);
    const QString escola = campoSite(l, 98, 105);
    if (!escola.isEmpty())
        p.escola = CodigoEscolaSite(escola);
    return p;
}

ItemArquivo leItem(const QString& l, int linha, bool porCodigo)
{
    ItemArquivo i;
    i.linha = linha;
    i.codigo = porCodigo ? Bib::CampoPosicao(l, 4, 9) : campoSite(l, 4, 16);
    if (i.codigo.trimmed().isEmpty())
        throw RecusaPedidos{linha, QStringLiteral("Item sem código do produto")};
    const int posPreco = porCodigo ? 10 : 67;
    const int posQtde = porCodigo ? 18 : 75;
    i.preco = valorSite(l, posPreco, linha, QStringLiteral("Preço do item"), false);
    i.qtde = inteiroSite(l, posQtde, posQtde + 3, linha, QStringLiteral("Quantidade do item"));
    if (i.qtde <= 0)
        throw RecusaPedidos{linha, QStringLiteral("Quantidade do item inválida: \"")
                                       + Bib::CampoPosicao(l, posQtde, posQtde + 3) + QLatin1Char('"')};
    return i;
}

StatusArquivo leStatus(const QString& l, int linha)
{
    StatusArquivo s;
    s.linha = linha;
    s.status = inteiroSite(l, 1, 3, linha, QStringLiteral("Código de status"));
    s.nsite = inteiroSite(l, 4, 11, linha, QStringLiteral("Número do pedido"));
    if (s.status == 8) {
        s.valor = valorSite(l, 12, linha, QStringLiteral("Valor do pedido"), false);
        s.outros = valorSite(l, 20, linha, QStringLiteral("Outros valores"), true);
    }
    if (s.status == 11 && l.size() >= 28) {
        s.temPagamento = true;
        s.fpg = Bib::CampoPosicao(l, 28, 29);
        s.parc = inteiroSite(l, 30, 31, linha, QStringLiteral("Número de parcelas"), 0);
        s.ndocto = Bib::CampoPosicao(l, 32, 47);
        s.complemento = Bib::CampoPosicao(l, 48, 51);
        s.validade = Bib::CampoPosicao(l, 52, 55);
        s.autoriza = Bib::CampoPosicao(l, 56, 65);
    }
    return s;
}

bool ehTagSite(const QString& l, const char* tag)
{
    return l.startsWith(QLatin1String(tag));
}

// The bytes Windows-1252 leaves unassigned, and NUL: not a text file of the shop.
int byteEstranho(const QByteArray& bytes)
{
    int linha = 1;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '\n')
            ++linha;
        else if (b == 0 || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            return linha;
    }
    return 0;
}

void leEstrutura(const QStringList& ls, ArquivoPedidos& a, LeituraPedidos& r)
{
    const QString& cab = ls.first();
    if (cab.size() < 21)
        throw RecusaPedidos{1, QStringLiteral("Cabeçalho com menos de 21 caracteres")};
    a.quantidade = inteiroSite(cab, 10, 15, 1, QStringLiteral("Quantidade de pedidos"));
    a.data = dataSite(cab, 16, 21, 1, QStringLiteral("Data do arquivo"));
    a.porCodigo = cab.size() < 27 || campoSite(cab, 27, 31) == QLatin1String("CODNV");
    a.linhas = int(ls.size()) - 1;
    if (a.linhas == 0 && a.quantidade == 0)
        return;
    if (a.linhas < 3 * a.quantidade) {
        r.falha = FalhaArquivo::Curto;
        r.linha = 1;
        r.motivo = QStringLiteral("O arquivo tem %1 linhas para %2 pedidos").arg(a.linhas).arg(a.quantidade);
        return;
    }
    const int n = int(ls.size());
    const auto fimSecao = [&](int i) {
        const QString t = ls.at(i).trimmed();
        return t.isEmpty() || t == QLatin1String("STATUS");
    };
    int i = 1;
    // Catalog section.
    for (; i < n && !ehTagSite(ls.at(i), "CLI") && !fimSecao(i); ++i) {
        const QString& l = ls.at(i);
        if (l.startsWith(QLatin1Char('F'))) {
            a.fornecedores.push_back({i + 1, campoSite(l, 2, 7), campoSite(l, 8, 13), campoSite(l, 14, 63)});
            if (a.fornecedores.back().codigo.isEmpty())
                throw RecusaPedidos{i + 1, QStringLiteral("Fornecedor sem código")};
        } else if (l.startsWith(QLatin1Char('I'))) {
            const QString erro = catalog_data::ConfereLinhaCatalogo(l);
            if (!erro.isEmpty())
                throw RecusaPedidos{i + 1, erro};
            a.produtos << l;
            a.linhasProdutos.push_back(i + 1);
        }
    }
    // Order blocks.
    while (i < n && !fimSecao(i)) {
        BlocoPedido b;
        if (!ehTagSite(ls.at(i), "CLI"))
            throw RecusaPedidos{i + 1, QStringLiteral("Registro fora do lugar: esperado CLI")};
        b.cliente = leCliente(ls.at(i), i + 1);
        ++i;
        if (i < n && ehTagSite(ls.at(i), "ALU")) {
            b.temAluno = true;
            b.aluno = leAluno(ls.at(i), i + 1);
            ++i;
        }
        if (i >= n || !ehTagSite(ls.at(i), "PED"))
            throw RecusaPedidos{std::min(i, n - 1) + 1, QStringLiteral("Bloco de pedido sem a linha PED")};
        b.pedido = lePedido(ls.at(i), i + 1);
        ++i;
        for (; i < n && ehTagSite(ls.at(i), "ITP"); ++i)
            b.itens.push_back(leItem(ls.at(i), i + 1, a.porCodigo));
        a.blocos.push_back(std::move(b));
    }
    // Status section.
    bool fim = false;
    if (i < n && ls.at(i).trimmed() == QLatin1String("STATUS")) {
        for (++i; i < n; ++i) {
            const QString t = ls.at(i).trimmed();
            if (t.isEmpty())
                break;
            if (t == QLatin1String("FIM")) {
                fim = true;
                break;
            }
            a.status.push_back(leStatus(ls.at(i), i + 1));
        }
    }
    // After FIM nothing is read; after a blank line only blank lines may follow.
    for (; !fim && i < n; ++i)
        if (!ls.at(i).trimmed().isEmpty())
            throw RecusaPedidos{i + 1, QStringLiteral("Linha após o fim do arquivo")};
    if (int(a.blocos.size()) != a.quantidade) {
        r.falha = FalhaArquivo::Quantidade;
        r.linha = 1;
        r.motivo = QStringLiteral("O arquivo tem %1 pedidos e o cabeçalho diz %2")
                       .arg(a.blocos.size())
                       .arg(a.quantidade);
    }
}

} // namespace

bool ValorSite(QStringView campo, Currency* valor)
{
    if (campo.size() != 8)
        return false;
    qint64 inteiro = 0, centavos = 0;
    const QStringView parteInteira = campo.left(5).trimmed();
    if (!parteInteira.isEmpty() && !Bib::InteiroCampo(parteInteira, false, &inteiro))
        return false;
    if (!campo.mid(6, 2).at(0).isDigit() || !campo.mid(6, 2).at(1).isDigit()
        || !Bib::InteiroCampo(campo.mid(6, 2), false, &centavos))
        return false;
    *valor = Currency::fromRaw((inteiro * 100 + centavos) * 100);
    return true;
}

QDate DataSite(QStringView campo)
{
    const QStringView t = campo.trimmed();
    if ((t.size() != 6 && t.size() != 8) || t != campo)
        return QDate();
    for (QChar c : t)
        if (!c.isDigit())
            return QDate();
    const int dia = t.left(2).toInt(), mes = t.mid(2, 2).toInt();
    const int ano = t.size() == 6 ? 2000 + t.mid(4, 2).toInt() : t.mid(4, 4).toInt();
    return QDate(ano, mes, dia);
}

QString CodigoEscolaSite(const QString& codigo)
{
    const QString c = codigo.trimmed();
    return c.size() > 5 ? c : c.rightJustified(6, QLatin1Char('0'));
}

LeituraPedidos LeArquivoPedidos(const QByteArray& bytes, ArquivoPedidos& arquivo)
{
    arquivo = ArquivoPedidos();
    LeituraPedidos r;
    if (const int linha = byteEstranho(bytes)) {
        r.falha = FalhaArquivo::Corrompido;
        r.linha = linha;
        r.motivo = QStringLiteral("Caracteres fora do padrão Windows-1252");
        return r;
    }
    const QStringList ls = Bib::LinhasArquivoTexto(bytes);
    if (ls.isEmpty()) {
        r.falha = FalhaArquivo::Corrompido;
        r.linha = 1;
        r.motivo = QStringLiteral("Arquivo vazio");
        return r;
    }
    try {
        leEstrutura(ls, arquivo, r);
    } catch (const RecusaPedidos& e) {
        r.falha = FalhaArquivo::Corrompido;
        r.linha = e.linha;
        r.motivo = e.motivo;
    }
    return r;
}

} // namespace nvx::exchange::webshop
