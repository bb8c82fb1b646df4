#include "exchange/marketplace/importacaovendasev.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/principal.h"
#include "exchange/webshop/clientesite.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "sales/pedido/financeiro.h"
#include "sales/pedido/itemapedir.h"
#include "sales/pedido/reserva.h"

#include <QDateTime>
#include <QSqlQuery>
#include <stdexcept>
#include <vector>

namespace nvx::exchange::marketplace {

namespace {

const QString kVendedorEV = QStringLiteral("EV");
const QString kFormaEV = QStringLiteral("ES");

// An order's item not found: the order is left out with this line.
struct ItemNaoEncontrado : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A product that an item may be: its code and the price it is offered at.
struct Candidato {
    QString nbook;
    double preco = 0;
};

// The buyer of the order that starts at row `i` as the shop customer rule takes it:
// names upper-cased; a customer without a document found by the buyer's and the
// recipient's names; a recipient other than the buyer gets the parcel at the sheet's
// address. The sheet gives no phones nor e-mail.
webshop::ClienteSite clienteDaVenda(const PlanilhaEV& p, int i)
{
    webshop::ClienteSite cli;
    cli.obs = QStringLiteral("Cliente Estante Virtual");
    cli.nome = p.texto(i, "Comprador").trimmed().toUpper();
    cli.contato = p.texto(i, "Destinatário").trimmed().toUpper();
    cli.cgc = p.texto(i, "CPF/CNPJ").trimmed();
    cli.semTelefones = true;
    cli.buscaPorNomes = true;
    webshop::EnderecoSite& e = cli.endereco;
    e.endereco = p.texto(i, "Logradouro").trimmed();
    e.numero = p.texto(i, "Número").trimmed();
    e.complemento = p.texto(i, "Complemento").trimmed();
    e.bairro = p.texto(i, "Bairro").trimmed();
    e.cidade = p.texto(i, "Cidade").trimmed();
    e.cep = p.texto(i, "CEP").trimmed();
    e.uf = p.texto(i, "UF").trimmed().toUpper();
    if (cli.contato != cli.nome) {
        cli.entrega = e;
        cli.entrega.contato = cli.contato;
    }
    return cli;
}

std::vector<Candidato> candidatos(db::Connection& c, const QString& sql, const QVariantList& params)
{
    std::vector<Candidato> r;
    QSqlQuery& q = c.select(sql, params);
    while (q.next())
        r.push_back({q.value(0).toString().trimmed(), q.value(1).toDouble()});
    q.finish();
    return r;
}

// The six characters after `marca` in the description; empty when it is not there.
QString referencia(const QString& descricao, const QString& marca)
{
    const int i = descricao.indexOf(marca);
    return i < 0 ? QString() : descricao.mid(i + marca.size(), 6).trimmed();
}

} // namespace

ImportacaoVendasEV::ImportacaoVendasEV(db::Connection& c) : c_(c) {}

void ImportacaoVendasEV::GaranteCadastros()
{
    db::Transaction t(c_);
    c_.exec(QStringLiteral("insert into vendedor (codigo, nome, filial, ativo) values ('EV', 'ESTANTE VIRTUAL', ?, ?) "
                           "on conflict (codigo) do nothing"),
            {core::principal().vFilial, true});
    c_.exec(QStringLiteral("insert into fpg (codigo, nome, parc, tipopg, ctarec, conta, dc, prazo1, ativo, tpag, tband) "
                           "values ('ES', 'Estante Virtual', 'N', 'CC', ?, '99', 'C', 15, ?, '01', '99') "
                           "on conflict (codigo) do nothing"),
            {false, true});
    t.commit();
}

QString ImportacaoVendasEV::AchaProduto(const PlanilhaEV& p, int i)
{
    const QString descricao = p.texto(i, "Descrição");
    const QString isbn = p.texto(i, "ISBN");
    const double preco = NumeroCelula(p.valor(i, "Preço do Livro (R$)"));
    const QString codEV = referencia(descricao, QStringLiteral("Ref "));
    const QString nbook = codEV.isEmpty() ? referencia(descricao, QStringLiteral("COD ")) : QString();
    const bool temIsbn = Bib::EhCodigoISBN(isbn);
    std::vector<Candidato> lista;
    if (!codEV.isEmpty())
        lista = candidatos(c_, QStringLiteral("select nbook, preco from cad_ev where cod_ev = ? and nbook is not null "
                                              "order by cod_ev"),
                           {codEV.toLongLong()});
    else if (!nbook.isEmpty())
        lista = candidatos(c_, QStringLiteral("select nbook, preco from cad_ev where nbook = ? order by cod_ev"), {nbook});
    else if (temIsbn)
        lista = candidatos(c_, QStringLiteral("select nbook, preco from cad_ev where isbn = ? and nbook is not null "
                                              "order by cod_ev"),
                           {isbn});
    else
        lista = candidatos(c_, QStringLiteral("select nbook, preco from cad_ev where ativo = ? and titulo = ? and autor = ? "
                                              "and abs(preco - ?) < 0.005 and nbook is not null order by cod_ev"),
                           {true, p.texto(i, "Título"), p.texto(i, "Autor"), preco});
    if (lista.empty() && !nbook.isEmpty())
        lista = candidatos(c_, QStringLiteral("select nbook, sellpr from livros where nbook = ?"), {nbook});
    else if (lista.empty() && temIsbn)
        lista = candidatos(c_, QStringLiteral("select nbook, sellpr from livros where isbn1 = ? order by nbook"), {isbn});
    // A "DUPLIC" mark of the collection is no product.
    std::erase_if(lista, [](const Candidato& k) { return k.nbook.isEmpty() || k.nbook == QLatin1String("DUPLIC"); });
    if (lista.empty())
        return {};
    if (!nbook.isEmpty())
        return nbook;
    for (const Candidato& k : lista) {
        if (Bib::Arredonda(-2, k.preco) == Bib::Arredonda(-2, preco))
            return k.nbook;
    }
    return lista.front().nbook;
}

bool ImportacaoVendasEV::importaPedido(const PlanilhaEV& p, int inicio, int fim,
                                       const std::function<void(const QString&)>& registra, QStringList& avisos)
{
    const int nsite = int(NumeroCelula(p.valor(inicio, "Pedido")));
    const QString pedido = QString::number(nsite);
    const QString comprador = p.texto(inicio, "Comprador");
    const QString cgc = p.texto(inicio, "CPF/CNPJ");
    const QString filial = core::principal().vFilial;

    db::Transaction t(c_);
    // Two workstations taking in one sheet meet here: the number is checked under the
    // lock of the salesperson's row, held until this order is committed.
    c_.exec(QStringLiteral("update vendedor set codigo = codigo where codigo = 'EV'"));
    if (c_.scalar(QStringLiteral("select count(*) from ctrped where nsite = ? and vendedor = 'EV'"), {nsite}).toInt() > 0)
        return false;
    // A failed step leaves the order's transaction to be rolled back whole: no step
    // needs a savepoint of its own.
    webshop::GravacaoClienteSite cli;
    try {
        cli = webshop::GravaClienteSite(c_, clienteDaVenda(p, inicio));
    } catch (const std::invalid_argument&) {
        registra(QStringLiteral("CPF/CNPJ inválido (%1) do comprador %2: pedido %3 não importado.").arg(cgc, comprador, pedido));
        return false;
    } catch (const std::exception&) {
        registra(QStringLiteral("Ocorreu um erro ao gravar cliente ") + comprador);
        return false;
    }

    const QDate data = DataCelula(p.valor(inicio, "Data de pagamento"));
    const QDateTime momento(data, QTime(0, 0));
    const double frete = NumeroCelula(p.valor(inicio, "Valor do frete (R$)"));
    int nped = 0;
    try {
        nped = int(Bib::ProximoRegistro(c_, QStringLiteral("CTRPED"), QStringLiteral("NPED")));
        c_.exec(QStringLiteral("insert into ctrped (nped, filial, op, cliforn, usuario, dtped, dtautoriza, vendedor, nsite, "
                               "fpg, parc, ndocto, autoriza, vloutros, vlped, env, stsite, entrega) "
                               "values (?, ?, 'O', ?, 'SITE', ?, ?, 'EV', ?, 'ES', 1, ?, ?, ?, 0, 'P', 2, ?)"),
                {nped, filial, cli.codigo, momento, momento, nsite, pedido, pedido, frete,
                 cli.entrega > 0 ? QVariant(cli.entrega) : QVariant()});
    } catch (const std::exception&) {
        registra(QStringLiteral("Ocorreu um erro ao gravar Pedido ") + pedido + QStringLiteral(" Cliente: ") + comprador);
        return false;
    }

    double totalItens = 0;
    // The purchase warnings of this order reach the run's list only once it is
    // committed: an order rolled back has asked for nothing.
    QStringList avisosPedido;
    std::vector<sales::ItemReserva> reservas;
    std::vector<sales::ItemAPedir> aPedir;
    for (int i = inicio; i < fim; ++i) {
        const QString nbook = AchaProduto(p, i);
        // The publisher's short name as ShortEditora gives it: only when one row has the code.
        QSqlQuery& lv = c_.select(QStringLiteral("select (select case when count(*) = 1 then max(e.shortn) end from editoras e "
                                                 "where e.codigo = l.publisher), l.sellpr, l.list from livros l where l.nbook = ?"),
                                  {nbook});
        const bool existe = !nbook.isEmpty() && lv.next();
        const QString shortn = existe ? lv.value(0).toString().trimmed() : QString();
        const double sellpr = existe ? lv.value(1).toDouble() : 0, list = existe ? lv.value(2).toDouble() : 0;
        lv.finish();
        if (!existe) {
            registra(QStringLiteral("O item ") + p.texto(i, "ISBN") + QStringLiteral(" do pedido ") + pedido
                     + QStringLiteral(" não consta no cadastro.\rFaça a inclusão do produto para continuar."));
            return false;
        }
        const double prunit = NumeroCelula(p.valor(i, "Preço do Livro (R$)"));
        const double prlista = list > 0 ? qMax(prunit, sellpr) : prunit;
        try {
            c_.exec(QStringLiteral("insert into orc (nped, filial, nbook, di, qtde, qtbaixa, qtsep, prunit, prlista, shortn, "
                                   "env, baixa) values (?, ?, ?, 'D', 1, 0, 0, ?, ?, ?, ?, 'R')"),
                    {nped, filial, nbook, prunit, prlista, shortn.left(6), true});
        } catch (const std::exception&) {
            registra(QStringLiteral("Ocorreu um erro ao gravar item ") + nbook + QStringLiteral(" do pedido ") + pedido);
            return false;
        }
        reservas.push_back({nbook, QStringLiteral("D"), 1});
        aPedir.push_back({nbook, 1});
        totalItens += prunit;
    }
    // The order's items reserved and what they lack listed, together.
    try {
        sales::AtualizaReservas(c_, reservas);
        avisosPedido << sales::IncluiItensAPedir(c_, QStringLiteral("O"), filial, filial, aPedir, QStringLiteral("R$"), nped);
    } catch (const std::exception&) {
        registra(QStringLiteral("Ocorreu um erro ao gravar os itens do pedido ") + pedido);
        return false;
    }
    c_.exec(QStringLiteral("update ctrped set vlped = ? where nped = ?"), {Bib::Arredonda(-2, frete + totalItens), nped});

    // The payment after the items: an order left out has written none of it.
    const double valor = Bib::Arredonda(-2, NumeroCelula(p.valor(inicio, "Valor Total (R$)"))
                                                 - NumeroCelula(p.valor(inicio, "Juros (R$)")));
    sales::PagamentoSite pg;
    pg.nsite = nsite;
    pg.cliforn = cli.codigo;
    pg.valor = Currency::fromDouble(valor);
    pg.fpg = kFormaEV;
    pg.ndocto = pedido;
    pg.data = data;
    sales::GravaPagamentoSite(pg);
    t.commit();
    for (const QString& aviso : avisosPedido)
        if (!avisos.contains(aviso))
            avisos << aviso;
    return true;
}

ImportacaoVendasEV::Resultado ImportacaoVendasEV::importa(const PlanilhaEV& p, const std::function<void(int)>& progresso,
                                                          const std::function<void(const QString&)>& registra)
{
    Resultado r;
    GaranteCadastros();
    const int n = int(p.linhas.size());
    int i = 0;
    while (i < n) {
        int fim = i + 1;
        if (p.texto(i, "Status") == QLatin1String("Aguardando envio")) {
            const QString pedido = p.texto(i, "Pedido");
            while (fim < n && p.texto(fim, "Pedido") == pedido)
                ++fim;
            try {
                if (importaPedido(p, i, fim, registra, r.avisos))
                    ++r.incluidos;
            } catch (const std::exception& e) {
                registra(QStringLiteral("Ocorreu um erro ao gravar Pedido ") + pedido + QStringLiteral(" Cliente: ")
                         + p.texto(i, "Comprador") + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            }
        }
        i = fim;
        r.linhas = i;
        if (progresso)
            progresso(i);
    }
    return r;
}

} // namespace nvx::exchange::marketplace
