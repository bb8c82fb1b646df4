/*
 * Turns a customer's order, from a fixed-column text file or a spreadsheet, into item rows of the
 * shared DM->AuxPed dataset and then into a recorded quote. The readers only parse and validate;
 * the import methods clear AuxPed, resolve the codes together through ResolveCodigos and fill one
 * row per item. Items without exactly one product stay in the list with a marker in NBOOK, to be
 * corrected through Inclui. Impedimento looks for those markers and should be asked before Grava,
 * which does not check them itself.
 */
#include "orders/importaorcamento.h"
#include "catalog/trechoisbn.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/digitos.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "sales/pedido/gravapedido.h"
#include "sales/pedido/regrasvenda.h"
#include "sales/pedido/utilpedidos.h"

#include <algorithm>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <cmath>

namespace nvx::orders {

using nvx::core::DM;

namespace {

// Stands in NBOOK for an item whose code matched several products. incluiItem writes it and
// Impedimento looks for it.
const char* const kDuplicado = "DUPLIC";

QString layoutDiferente(int linha)
{
    return QStringLiteral("Arquivo com layout diferente do esperado (linha %1).").arg(linha);
}

bool soDigitos(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), nvx::EhDigito);
}

// Positions `de` to `ate` of a line, counted from 1 and inclusive.
QString campo(const QString& linha, int de, int ate)
{
    // A line that ends early gives a shorter or empty text rather than an error, so callers that
    // need the full width must check it. Positions 4 to 17 become mid(3, 14).
    return linha.mid(de - 1, ate - de + 1);
}

// The columns of a product that an item takes.
const char* const kColunasProduto =
    "select nbook, isbn1, author, title, edition, ano, sellpr, prcusto, moeda, di, tpprod, publisher, desccli"
    " from livros where ";

// Keys bound in one "in (...)" statement.
constexpr int kBloco = 500;

// Codes are compared as the text columns compare them: ignoring case.
QString chave(const QString& s)
{
    // Map keys and lookups must both pass through here, or a code differing only in case would be
    // found by the database and then missed in memory.
    return s.toCaseFolded();
}

// The rows of kColunasProduto that meet `condicao` for a block of `valores`, read in
// blocks of `porBloco` bound keys, each handed to `cada` with the query on it.
// `condicao` makes the condition of a block from its list of placeholders.
void leEmBlocos(const std::function<QString(const QString&)>& condicao, qsizetype porBloco, const QStringList& valores,
                const std::function<void(const QSqlQuery&)>& cada)
{
    // With 1200 values and blocks of 500, three statements run with 500, 500 and 200 keys; an
    // empty list runs none. The placeholder names start again at :p0 in each block. The callback
    // gets the query standing on the current row, so it must copy what it wants to keep.
    db::Connection& c = DM->connection();
    for (qsizetype de = 0; de < valores.size(); de += porBloco) {
        const qsizetype ate = std::min<qsizetype>(valores.size(), de + porBloco);
        QStringList marcas;
        QVariantList chaves;
        for (qsizetype i = de; i < ate; ++i) {
            marcas << QStringLiteral(":p%1").arg(i - de);
            chaves << valores.at(i);
        }
        QSqlQuery& q = c.select(QString::fromLatin1(kColunasProduto) + condicao(marcas.join(QLatin1Char(','))), chaves);
        while (q.next())
            cada(q);
        q.finish();
    }
}

// The rows whose `coluna` is one of `valores`, and `resto` after the condition.
void leEmBlocos(const QString& coluna, const QString& resto, const QStringList& valores,
                const std::function<void(const QSqlQuery&)>& cada)
{
    leEmBlocos([&](const QString& marcas) -> QString { return coluna + QStringLiteral(" in (") + marcas + QLatin1Char(')') + resto; },
               kBloco, valores, cada);
}

} // namespace

// Columns are read by position, so this list and kColunasProduto must change together: 6 is
// sellpr, 7 prcusto and 12 desccli.
ProdutoImportado::ProdutoImportado(const QSqlQuery& q)
    : nbook(q.value(0).toString()), isbn1(q.value(1).toString()), author(q.value(2).toString()),
      title(q.value(3).toString()), edition(q.value(4).toString()), ano(q.value(5).toString()),
      moeda(q.value(8).toString()), di(q.value(9).toString()), tpprod(q.value(10).toString()),
      publisher(q.value(11).toString()), sellpr(q.value(6).toDouble()), prcusto(q.value(7).toDouble()),
      desccli(q.value(12).toDouble())
{
}

// Returns one entry per code, in the order given, with repeated and empty codes included, so
// callers can match results to their items by index. It first looks for the exact ISBN in either
// form, then tries nine characters for the 10-character codes still without a product.
std::vector<ProdutosDoCodigo> ResolveCodigos(const QStringList& codigos)
{
    std::vector<ProdutosDoCodigo> r(size_t(codigos.size()));
    // Counts each match but keeps only the first product, which is meaningful to callers only when
    // the count ends at 1.
    const auto junta = [](ProdutosDoCodigo& achado, const ProdutoImportado& p) {
        if (++achado.encontrados == 1)
            achado.produto = p;
    };
    // By ISBN and its other form, leaving out the products of status "U" or "S".
    std::vector<QString> outras(size_t(codigos.size()));
    QStringList chaves;
    QSet<QString> pedidas;
    // Empty and repeated values are not bound again; a code and the other form of another code may
    // well coincide.
    const auto pede = [&](const QString& valor) {
        if (!valor.isEmpty() && !pedidas.contains(chave(valor))) {
            pedidas.insert(chave(valor));
            chaves << valor;
        }
    };
    for (qsizetype i = 0; i < codigos.size(); ++i) {
        const QString& codigo = codigos.at(i);
        if (codigo.size() == 13 || codigo.size() == 10)
            outras[size_t(i)] = Bib::OutraFormaISBN(codigo);
        pede(codigo);
        pede(outras[size_t(i)]);
    }
    // Several products may carry the same ISBN, so each key holds a list.
    QHash<QString, std::vector<ProdutoImportado>> porIsbn;
    leEmBlocos(QStringLiteral("isbn1"), QStringLiteral(" and coalesce(statcd,'') not in ('U','S')"), chaves,
               [&porIsbn](const QSqlQuery& q) {
                   const ProdutoImportado p(q);
                   porIsbn[chave(p.isbn1)].push_back(p);
               });
    // A 10-character code not found so is looked for by its first nine characters
    // anywhere in an ISBN (below); the codes that share them are looked for once.
    QHash<QString, std::vector<size_t>> porNove;
    for (qsizetype i = 0; i < codigos.size(); ++i) {
        const QString& codigo = codigos.at(i);
        if (codigo.isEmpty())
            continue;
        // Matches under both forms are added up: one product registered under the 10-character
        // form and another under the 13-character form make the code ambiguous.
        for (const QString& valor : {codigo, outras[size_t(i)]})
            if (const auto p = porIsbn.constFind(chave(valor)); !valor.isEmpty() && p != porIsbn.cend())
                for (const ProdutoImportado& produto : *p)
                    junta(r[size_t(i)], produto);
        // Dropping the last character leaves out the check digit, so "0306406159" is looked for as
        // "030640615", which sits in "9780306406157" from the fourth character on. Codes sharing
        // these nine characters form one group and get the same answer.
        if (r[size_t(i)].encontrados == 0 && codigo.size() == 10)
            porNove[chave(codigo.left(9))].push_back(size_t(i));
    }
    if (porNove.isEmpty())
        return r;
    // The products whose ISBN holds one of the codes' nine characters, whatever their
    // status: the ISBN is at most 13 characters, so the nine sit at one of five places,
    // each found through the index of that place. Each product is then given to every
    // code whose nine characters it holds, once however often it holds them.
    const db::Backend motor = DM->connection().backend();
    // The alternatives joined by "or" are the whole where clause; any condition added beside them
    // would need brackets around the list.
    const auto emAlgumaPosicao = [motor](const QString& marcas) -> QString {
        QStringList posicoes;
        for (int posicao = 1; posicao <= catalog::kPosicoesTrecho; ++posicao)
            posicoes << catalog::TrechoIsbnEm(motor, posicao, marcas);
        return posicoes.join(QStringLiteral(" or "));
    };
    QHash<QString, std::vector<ProdutoImportado>> porTrecho; // nine characters -> the products holding them
    QSet<QString> lidos;
    // The list of placeholders appears once for each position, so the block is divided by their
    // number to keep the statement near kBloco keys: 500 over five places leaves 100 codes.
    leEmBlocos(emAlgumaPosicao, kBloco / catalog::kPosicoesTrecho, porNove.keys(), [&](const QSqlQuery& produto) {
        const ProdutoImportado p(produto);
        // A product holding the nine characters of two codes of different blocks comes
        // back in both.
        if (lidos.contains(chave(p.nbook)))
            return;
        lidos.insert(chave(p.nbook));
        const QString dobrada = chave(p.isbn1);
        // Slides a window of nine characters along the ISBN; an ISBN shorter than that gives none.
        // The indexOf test accepts only the first occurrence, so "1111111111111", which holds
        // "111111111" at five places, is added once and not taken for five products.
        for (qsizetype de = 0; de + catalog::kTamanhoTrecho <= dobrada.size(); ++de) {
            const QString nove = dobrada.mid(de, catalog::kTamanhoTrecho);
            if (porNove.contains(nove) && dobrada.indexOf(nove) == de)
                porTrecho[nove].push_back(p);
        }
    });
    for (auto n = porNove.cbegin(); n != porNove.cend(); ++n) {
        ProdutosDoCodigo achado;
        for (const ProdutoImportado& p : porTrecho.value(n.key()))
            junta(achado, p);
        // Here 2 simply means more than one: three products sharing the nine characters are
        // reported as 2.
        achado.encontrados = std::min(achado.encontrados, 2);
        for (size_t i : n.value())
            r[i] = achado;
    }
    return r;
}

QString ArquivoPedido::primeiraNota() const
{
    return QStringLiteral("#Pedido: ") + pedidoCliente + QStringLiteral("  Contato: ") + contato
           + QStringLiteral("  Tel: ") + telefone;
}

// The first line must be the "PED" header and the second is read as the contact whatever its
// prefix. From the third on, the first three letters choose the record kind, and unknown kinds are
// skipped.
bool LeArquivoPedido(const QString& arquivo, ArquivoPedido& a, QString* erro)
{
    a = {};
    // Nothing of a file refused is kept.
    const auto falha = [&a, erro](const QString& texto) {
        a = {};
        if (erro)
            *erro = texto;
        return false;
    };
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("Não foi possível abrir o arquivo ") + arquivo);
    // Windows-1252 has one byte per character, so the fixed columns can be cut after decoding. The
    // final line break leaves an empty last element, removed so that it does not enter the line
    // count.
    QStringList linhas = fromWindows1252(f.readAll()).split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    // The carriage return must go before the columns are cut, or it would count towards the line
    // length tested for items.
    for (QString& l : linhas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (linhas.isEmpty() || !linhas.first().startsWith(QLatin1String("PED")))
        return falha(layoutDiferente(1));
    const QString& cab = linhas.first();
    a.cnpj = campo(cab, 4, 17);
    // The size test catches a header cut short, which campo returns without complaint.
    if (a.cnpj.size() != 14 || !soDigitos(a.cnpj))
        return falha(layoutDiferente(1));
    a.nome = campo(cab, 18, 77).trimmed();
    a.pedidoCliente = campo(cab, 78, 84).trimmed();
    if (linhas.size() > 1) {
        a.contato = campo(linhas.at(1), 4, 23).trimmed();
        a.telefone = campo(linhas.at(1), 24, 43).trimmed();
    }
    for (int i = 2; i < linhas.size(); ++i) {
        const QString& l = linhas.at(i);
        const QString tipo = l.left(3);
        if (tipo == QLatin1String("ITP")) {
            const QString qtde = campo(l, 92, 97);
            // The six positions must all be digits, so "000012" is 12 while a quantity padded with
            // blanks refuses the file. Six digits fit an int. The index starts at 0, hence i + 1
            // in the message.
            if (l.size() < 97 || !soDigitos(qtde))
                return falha(layoutDiferente(i + 1));
            RegistroPedido r;
            r.codigo = campo(l, 4, 16).trimmed();
            r.titulo = campo(l, 17, 91).trimmed();
            r.qtde = qtde.toInt();
            a.registros.push_back(r);
        } else if (tipo == QLatin1String("OBS")) {
            RegistroPedido r;
            r.tipo = RegistroPedido::Nota;
            r.nota = campo(l, 4, 103).trimmed();
            a.registros.push_back(r);
        } else if (tipo == QLatin1String("FIM")) {
            const QString declarado = campo(l, 10, 15).trimmed();
            // A count that is no number cannot match the file.
            a.declarado = soDigitos(declarado) ? declarado.toInt() : std::numeric_limits<int>::max();
        }
    }
    // Counts the header, contact and closing lines as well as the items. A difference from
    // declarado does not fail the reading; both numbers are left for the caller to compare.
    a.linhas = int(linhas.size());
    return true;
}

// Returns 0 for anything that is no usable quantity, which ImportaPlanilha treats as an error. A
// numeric cell of 12.0 gives 12, while 2.5, zero and negatives give 0. A text cell may have at
// most nine digits, so the conversion cannot overflow an int.
int QtdePlanilha(const PlanilhaOrcamento& p, int linha)
{
    const QVariant v = p.valor(linha, "QTDE");
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        return std::floor(d) == d && d > 0 && d < 1e9 ? int(d) : 0;
    }
    const QString t = v.toString().trimmed();
    return soDigitos(t) && t.size() < 10 ? t.toInt() : 0;
}

bool LePlanilhaOrcamento(const QString& arquivo, PlanilhaOrcamento& p, QString* erro)
{
    // Only these three columns are required. The price columns are optional, and ImportaPlanilha
    // asks for them by name.
    return catalog::LeAreaDados(arquivo, {QStringLiteral("ISBN"), QStringLiteral("TITULO"), QStringLiteral("QTDE")},
                                QStringLiteral("Planilha inválida. Faltam os campos ISBN, TITULO ou QTDE"), false, p,
                                erro);
}

// Several customers may share one number, so all are returned, by name and then code; an empty
// result means none is registered.
std::vector<std::pair<QString, QString>> ClientesPorCNPJ(const QString& cnpj)
{
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select codigo, nome from cliforn where tipo='C' and cgc=:cgc order by nome, codigo"));
    q.setParam(QStringLiteral("cgc"), cnpj);
    q.open();
    std::vector<std::pair<QString, QString>> r;
    for (q.first(); !q.eof(); q.next())
        r.emplace_back(q[QStringLiteral("codigo")].asString().trimmed(), q[QStringLiteral("nome")].asString());
    return r;
}

void ImportacaoOrcamento::Limpa()
{
    db::MemDataSet& ped = DM->AuxPed;
    if (!ped.active())
        ped.open();
    ped.emptyDataSet();
    // A filter left from earlier use could hide rows of the new import, so it is cleared with the
    // data.
    ped.setFilter(QString());
    NaoEncontrados = 0;
    Notas.clear();
}

void ImportacaoOrcamento::ImportaArquivo(const ArquivoPedido& a, const Progresso& progresso)
{
    Limpa();
    Notas << a.primeiraNota();
    const int total = int(a.registros.size());
    QStringList codigos;
    // Only items contribute codes, so the index into the results advances only on items: in the
    // sequence item, note, item, the second item takes result 1.
    for (const RegistroPedido& r : a.registros)
        if (r.tipo == RegistroPedido::Item)
            codigos << r.codigo.trimmed();
    const std::vector<ProdutosDoCodigo> achados = ResolveCodigos(codigos);
    // The totals are gathered over the whole import and stored once by Grava at the end; leaving
    // that call out would lose them.
    sales::TotaisItensAuxCtr totais;
    int lidos = 0;
    size_t item = 0;
    for (const RegistroPedido& r : a.registros) {
        if (r.tipo == RegistroPedido::Item)
            incluiItem(r.codigo, r.titulo, 0, 0, r.qtde, Modo::Inclusao, achados.at(item++), &totais);
        else
            Notas << r.nota;
        if (progresso)
            progresso(++lidos, total);
    }
    totais.Grava();
}

bool ImportacaoOrcamento::ImportaPlanilha(const PlanilhaOrcamento& p, QString* erro, const Progresso& progresso)
{
    Limpa();
    const int total = int(p.linhas.size());
    // All quantities are checked before the first row is added, so a bad line never leaves half an
    // import. AuxPed has already been emptied by then, so a refusal leaves it empty.
    for (int i = 0; i < total; ++i) {
        if (QtdePlanilha(p, i) <= 0) {
            // Data index 0 is the second line of the sheet, below the column titles, hence i + 2.
            if (erro)
                *erro = QStringLiteral("Linha %1 da planilha: QTDE inválida.").arg(i + 2);
            return false;
        }
    }
    // A missing price column is passed as 0, which incluiItem takes as no price given.
    const bool comVenda = p.tem("PRECO_VENDA");
    const bool comCapa = p.tem("PRECO_CAPA");
    QStringList codigos;
    for (int i = 0; i < total; ++i)
        codigos << p.texto(i, "ISBN").trimmed();
    const std::vector<ProdutosDoCodigo> achados = ResolveCodigos(codigos);
    sales::TotaisItensAuxCtr totais;
    for (int i = 0; i < total; ++i) {
        incluiItem(p.texto(i, "ISBN"), p.texto(i, "TITULO"), comVenda ? p.numero(i, "PRECO_VENDA") : 0,
                   comCapa ? p.numero(i, "PRECO_CAPA") : 0, QtdePlanilha(p, i), Modo::Inclusao, achados.at(size_t(i)),
                   &totais);
        if (progresso)
            progresso(i + 1, total);
    }
    totais.Grava();
    return true;
}

// Handles a single item outside a bulk import. For an inclusion the code is an ISBN, resolved as
// in the imports, and a row is appended. In the other mode it is the product's own nbook, looked
// up whatever its status, and the current row of AuxPed is filled again.
void ImportacaoOrcamento::Inclui(const QString& codigo, const QString& titulo, double preco, double prCapa, int qtde,
                                 Modo modo)
{
    const QString lido = codigo.trimmed();
    if (modo == Modo::Inclusao) {
        incluiItem(codigo, titulo, preco, prCapa, qtde, modo, ResolveCodigos({lido}).front());
        return;
    }
    ProdutosDoCodigo achado;
    leEmBlocos(QStringLiteral("nbook"), QString(), {lido}, [&achado](const QSqlQuery& q) {
        if (++achado.encontrados == 1)
            achado.produto = ProdutoImportado(q);
    });
    incluiItem(codigo, titulo, preco, prCapa, qtde, modo, achado);
}

void ImportacaoOrcamento::incluiItem(const QString& codigo, const QString& titulo, double preco, double prCapa, int qtde,
                                     Modo modo, const ProdutosDoCodigo& achado, sales::TotaisItensAuxCtr* totais)
{
    const int encontrados = achado.encontrados;
    const ProdutoImportado& lv = achado.produto;
    db::DataSet& ped = DM->AuxPed;
    if (modo == Modo::Inclusao) {
        ped.append();
    } else {
        // The row is filled again: what it added to the header's totals goes first.
        sales::SubtraiItemAuxCtr();
        ped.edit();
    }
    double lista = 0, unitario = 0;
    if (encontrados == 1) {
        const QString nbook = lv.nbook.trimmed();
        const QString moeda = lv.moeda;
        const QString editora = lv.publisher.trimmed();
        // A cover price given with the item wins over the registered price, which is converted
        // from the product's currency and rounded to cents.
        lista = prCapa > 0 ? prCapa : Bib::Arredonda(-2, Bib::ConverteMoeda(moeda, lv.sellpr));
        if (preco > 0) {
            unitario = preco;
        } else {
            // With no sale price given, the customer's discount applies to the list price: 80.00
            // at 25 per cent gives 60.00. No discount found means the full list price.
            const std::optional<double> desconto = sales::DescontoCliente(cliente_, nbook, lv.desccli, editora);
            unitario = desconto ? lista * (1 - *desconto / 100.0) : lista;
        }
        // Short publisher names are kept in editoras_, so a publisher repeated over many items is
        // looked up once.
        auto e = editoras_.find(editora);
        if (e == editoras_.end())
            e = editoras_.insert(editora, Bib::ShortEditora(editora));
        ped[QStringLiteral("NBOOK")] = nbook;
        ped[QStringLiteral("ISBN")] = lv.isbn1;
        ped[QStringLiteral("TITULO")] = Bib::MontaDescricao(lv.author, lv.title, lv.edition, lv.ano);
        ped[QStringLiteral("PRCUSTO")] = Bib::ConverteMoeda(moeda, lv.prcusto);
        ped[QStringLiteral("DI")] = lv.di;
        ped[QStringLiteral("TPPROD")] = lv.tpprod;
        ped[QStringLiteral("ST")] = QStringLiteral("I");
        ped[QStringLiteral("FILIAL")] = core::principal().vFilial;
        ped[QStringLiteral("SHORTN")] = *e;
    } else {
        lista = prCapa > 0 ? prCapa : 0;
        unitario = preco > 0 ? preco : 0;
        // Empty for no product, the marker for several. Both count in NaoEncontrados, and the row
        // keeps the code and title as received so the user can recognise it.
        ped[QStringLiteral("NBOOK")] = encontrados == 0 ? QString() : QString::fromLatin1(kDuplicado);
        ped[QStringLiteral("ISBN")] = codigo.trimmed().isEmpty() ? QStringLiteral("ISBN NULO") : codigo.trimmed();
        ped[QStringLiteral("TITULO")] = titulo;
        ++NaoEncontrados;
    }
    ped[QStringLiteral("PRLISTA")] = lista;
    ped[QStringLiteral("PRUNIT")] = unitario;
    // Derived back from the two prices, so it is right also when the sale price was given: list 80
    // and unit 60 give 25, and a unit price above the list gives a negative figure. A list price
    // of 0 would divide by zero, so the discount is then 0.
    ped[QStringLiteral("DESCONTO")] = lista > 0 ? (lista - unitario) / lista * 100.0 : 0.0;
    ped[QStringLiteral("QTDE")] = qtde;
    // The unit price is not rounded here, only the row's value: 3 at 33.333 make 99.999, stored as
    // 100.00.
    ped[QStringLiteral("VALOR")] = Bib::Arredonda(-2, qtde * unitario);
    ped.post();
    // A bulk import passes its accumulator and stores the totals at the end; a single item updates
    // them at once.
    if (totais)
        totais->Soma();
    else
        sales::SomaItemAuxCtr();
}

// An empty text means nothing stands in the way. Items without a product are reported before
// ambiguous ones, so with both kinds present only the first message appears.
QString ImportacaoOrcamento::Impedimento()
{
    db::DataSet& ped = DM->AuxPed;
    bool semProduto = false, duplicado = false;
    for (int i = 0; i < ped.recordCount(); ++i) {
        const QString nbook = ped.valueAt(i, ped.fieldByName(QStringLiteral("NBOOK")).index()).toString().trimmed();
        semProduto = semProduto || nbook.isEmpty();
        duplicado = duplicado || nbook == QLatin1String(kDuplicado);
    }
    if (semProduto)
        return QStringLiteral("A planilha possui itens que não constam no cadastro. Corrija antes de continuar");
    if (duplicado)
        return QStringLiteral(
            "A planilha possui itens com mais de um cadastro. Escolha o produto (Cadastrar) antes de continuar");
    return {};
}

bool ImportacaoOrcamento::Grava(const QString& obs)
{
    // The number in the shared context is cleared first, so that one left by an earlier order does
    // not reach GravaPedido.
    core::contexto().vNPED = 0;
    return sales::GravaPedido(QStringLiteral("O"), QString(), QStringLiteral("orc"), obs, 0, 0, false, false);
}

} // namespace nvx::orders
