#include "exchange/marketplace/checagemacervo.h"
#include "catalog/importacaousados.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "stock/lancamento/lancamentoestoque.h"

#include <QSqlQuery>
#include <vector>

namespace nvx::exchange::marketplace {

// One offer of the sheet, its texts cleaned.
struct ChecagemAcervo::Oferta {
    QString idEstante, id, isbn, autor, titulo, editora, ano, estante, conservacao, statcd, edicao, volume, binding, local,
        idioma;
    double preco = 0;
    QVariant peso;
};

namespace {

QVariant nuloSeVazio(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// A candidate product of an offer.
struct CandidatoAcervo {
    QString nbook, statcd, descricao;
    double list = 0;
};

} // namespace

QString ChecagemAcervo::LimpaDescricao(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return t;
    return t.remove(QLatin1Char('"')).replace(QLatin1Char('\''), QLatin1Char(' '));
}

qint64 ChecagemAcervo::AchaID(const QString& texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
    return ok ? n : 0;
}

bool ChecagemAcervo::LvUsado(const QString& statcd)
{
    return statcd == QLatin1String("U") || statcd == QLatin1String("S");
}

ChecagemAcervo::Contagem ChecagemAcervo::conta(bool soAtivos)
{
    Contagem k;
    const QString ativos = soAtivos ? QStringLiteral(" and ativo = ?") : QString();
    const QVariantList p = soAtivos ? QVariantList{true} : QVariantList{};
    k.semCadastro = c_.scalar(QStringLiteral("select count(*) from cad_ev where (nbook is null or nbook = '')") + ativos, p).toInt();
    k.duplicados = c_.scalar(QStringLiteral("select count(*) from cad_ev where nbook = 'DUPLIC'") + ativos, p).toInt();
    k.total = c_.scalar(QStringLiteral("select count(*) from cad_ev where ativo = ?"), {true}).toInt();
    return k;
}

bool ChecagemAcervo::cargaInicial()
{
    return c_.scalar(QStringLiteral("select count(*) from cad_ev where ativo = ?"), {true}).toInt() == 0;
}

qint64 ChecagemAcervo::proximoCodigo()
{
    constexpr int kBloco = 1000;
    if (proximo_ > ultimo_) {
        proximo_ = Bib::ReservaRegistros(c_, QStringLiteral("CAD_EV"), QStringLiteral("COD_EV"), kBloco);
        ultimo_ = proximo_ + kBloco - 1;
    }
    return proximo_++;
}

ChecagemAcervo::Resultado ChecagemAcervo::importa(const PlanilhaEV& p, bool importarTodos,
                                                  const std::function<void(int)>& progresso)
{
    Resultado r;
    proximo_ = 1;
    ultimo_ = 0;
    db::Transaction t(c_);
    const bool checagem = !cargaInicial();
    // The run's stamp is later than every stored one, so the copies this run reads are
    // told apart from the rest even on a second run the same day.
    marca_ = core::principal().fDataHoraServidor->pegaDataHora();
    const QDateTime maior = c_.scalar(QStringLiteral("select max(dtatual) from cad_ev")).toDateTime();
    if (maior.isValid() && maior >= marca_)
        marca_ = maior.addSecs(1);
    for (int i = 0; i < p.linhas.size(); ++i) {
        inclui(p, i, checagem, importarTodos, r);
        r.lidos = i + 1;
        if (progresso)
            progresso(i + 1);
    }
    // The offers the sheet no longer lists.
    c_.exec(QStringLiteral("update cad_ev set ativo = ? where ativo = ? and (dtatual is null or dtatual < ?)"),
            {false, true, marca_});
    t.commit();
    return r;
}

void ChecagemAcervo::inclui(const PlanilhaEV& p, int i, bool checagem, bool importarTodos, Resultado& r)
{
    Oferta o;
    o.idEstante = p.texto(i, "ID Estante").left(40);
    o.id = p.texto(i, "ID");
    o.isbn = p.texto(i, "ISBN/ISSN");
    o.autor = LimpaDescricao(p.texto(i, "Autor*")).left(100);
    o.titulo = LimpaDescricao(p.texto(i, "Título*")).left(100);
    o.editora = LimpaDescricao(p.texto(i, "Editora*")).left(60);
    o.ano = p.texto(i, "Ano*").left(4);
    o.estante = p.texto(i, "Estante*").left(50);
    o.preco = NumeroCelula(p.valor(i, "Preço*"));
    o.conservacao = LimpaDescricao(p.texto(i, "Conservação: Descrição*"));
    const QVariant peso = p.valor(i, "Peso (g)");
    o.peso = peso.isNull() || peso.toString().trimmed().isEmpty() ? QVariant() : QVariant(NumeroCelula(peso));
    o.statcd = p.texto(i, "Tipo: Novo/Usado") == QLatin1String("Usado") ? QStringLiteral("U") : QString();
    o.edicao = p.texto(i, "Edição Número").left(4);
    o.volume = p.texto(i, "Volume").left(6);
    o.binding = catalog::AchaBinding(p.texto(i, "Acabamento"));
    o.local = p.texto(i, "Localização").left(10);
    o.idioma = p.texto(i, "Idioma").left(20);

    qint64 cod = 0;
    bool idSemCopia = false;
    if (checagem) {
        // The usual case, an offer of a copy the registry has, in one statement.
        if (!o.id.isEmpty()) {
            if (c_.exec(QStringLiteral("update cad_ev set id_estante = ?, ativo = ?, dtatual = ? where cod_ev = ? and ativo = ?"),
                        {nuloSeVazio(o.idEstante), true, marca_, AchaID(o.id), true})
                > 0)
                return;
            idSemCopia = true;
        }
        if (cod == 0 && !o.idEstante.isEmpty())
            cod = c_.scalar(QStringLiteral("select min(cod_ev) from cad_ev where id_estante = ? and ativo = ?"),
                            {o.idEstante, true})
                      .toLongLong();
        const int ref = o.conservacao.indexOf(QLatin1String("Ref "));
        if (cod == 0 && ref >= 0) {
            bool ok = false;
            const qint64 n = o.conservacao.mid(ref + 4, 6).trimmed().toLongLong(&ok);
            if (ok)
                cod = c_.scalar(QStringLiteral("select min(cod_ev) from cad_ev where cod_ev = ? and ativo = ?"), {n, true})
                          .toLongLong();
        }
    }
    if (cod == 0) {
        cod = novaCopia(o);
        ligaProduto(cod, o, importarTodos);
        if (idSemCopia)
            r.avisos << QStringLiteral("ID %1 (ID Estante %2) não encontrado no acervo: incluído como exemplar %3.")
                            .arg(o.id, o.idEstante)
                            .arg(cod);
    }
    c_.exec(QStringLiteral("update cad_ev set id_estante = ?, ativo = ?, dtatual = ? where cod_ev = ?"),
            {nuloSeVazio(o.idEstante), true, marca_, cod});
}

qint64 ChecagemAcervo::novaCopia(const Oferta& o)
{
    const qint64 cod = proximoCodigo();
    c_.exec(QStringLiteral("insert into cad_ev (cod_ev, isbn, autor, titulo, editora, ano, estante, preco, conservacao, peso, "
                           "statcd, edicao, volume, binding, local, idioma, ativo, dtatual) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {cod, nuloSeVazio(o.isbn.left(13)), nuloSeVazio(o.autor), nuloSeVazio(o.titulo), nuloSeVazio(o.editora),
             nuloSeVazio(o.ano), nuloSeVazio(o.estante), o.preco, nuloSeVazio(o.conservacao), o.peso, nuloSeVazio(o.statcd),
             nuloSeVazio(o.edicao), nuloSeVazio(o.volume), nuloSeVazio(o.binding), nuloSeVazio(o.local),
             nuloSeVazio(o.idioma), true, marca_});
    return cod;
}

void ChecagemAcervo::ligaProduto(qint64 cod, const Oferta& o, bool importarTodos)
{
    const bool usado = o.statcd == QLatin1String("U");
    std::vector<CandidatoAcervo> lista;
    const QString isbn = Bib::EhCodigoISBN(o.isbn) ? o.isbn.trimmed() : QString();
    if (!isbn.isEmpty()) {
        QString outra = isbn.size() == 13 || isbn.size() == 10 ? Bib::OutraFormaISBN(isbn) : QString();
        if (outra.isEmpty())
            outra = isbn;
        QSqlQuery& q = c_.select(QStringLiteral("select nbook, statcd, descricao, list from livros where (isbn1 = ? or isbn1 = ?)")
                                     + (usado ? QString() : QStringLiteral(" and (statcd is null or statcd = '')"))
                                     + QStringLiteral(" order by nbook"),
                                 {isbn, outra});
        while (q.next())
            lista.push_back({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                             q.value(2).toString().trimmed(), q.value(3).toDouble()});
        q.finish();
    }
    if (lista.size() == 1) {
        if (usado && !LvUsado(lista.front().statcd))
            incluiUsado(cod, lista.front().nbook);
        else
            ligaLivro(cod, lista.front().nbook, o);
        return;
    }
    if (lista.size() > 1 && !usado) {
        c_.exec(QStringLiteral("update cad_ev set nbook = 'DUPLIC', isbn = ? where cod_ev = ?"),
                {nuloSeVazio(o.isbn.left(13)), cod});
        return;
    }
    if (lista.size() > 1) {
        for (const CandidatoAcervo& k : lista) {
            if (LvUsado(k.statcd) && k.descricao == o.conservacao && Bib::Arredonda(-2, k.list) == Bib::Arredonda(-2, o.preco)) {
                ligaLivro(cod, k.nbook, o);
                return;
            }
        }
        for (const CandidatoAcervo& k : lista) {
            if (!LvUsado(k.statcd)) {
                incluiUsado(cod, k.nbook);
                return;
            }
        }
        incluiUsado(cod, lista.back().nbook);
        return;
    }
    // No candidate: a product from the sheet when its publisher is known, or when
    // everything is to be imported.
    QString editora = editoraDoNome(o.editora);
    if (!o.isbn.isEmpty() && !editora.isEmpty()) {
        incluiLivro(cod, o, editora);
        return;
    }
    if (importarTodos) {
        if (editora.isEmpty())
            editora = incEditoraEv(o.editora);
        incluiLivro(cod, o, editora);
        return;
    }
    c_.exec(QStringLiteral("update cad_ev set nbook = null, isbn = ? where cod_ev = ?"),
            {o.isbn.isEmpty() ? QStringLiteral("ISBN NULO") : o.isbn.left(13), cod});
}

void ChecagemAcervo::ligaLivro(qint64 cod, const QString& nbook, const Oferta& o)
{
    c_.exec(QStringLiteral("update cad_ev set nbook = ?, isbn = (select isbn1 from livros where nbook = ?) where cod_ev = ?"),
            {nbook, nbook, cod});
    c_.exec(QStringLiteral("update livros set conservacao = ?, sellpr = ? where nbook = ?"),
            {nuloSeVazio(o.conservacao), o.preco, nbook});
}

QString ChecagemAcervo::incluiUsado(qint64 cod, const QString& nbook)
{
    const QString novo = Bib::ProximoNbook(c_);
    c_.exec(QStringLiteral("insert into livros (nbook, statcd, ativo, flagpr, flagdados, conservacao, sellpr, publisher, isbn1, "
                           "author, autor, title, supplier, edition, subj1, subj2, subj3, volume, binding, tpprod, di, list, "
                           "cst, moeda, formato, peso, ano) "
                           "select ?, 'U', ?, ?, ?, (select conservacao from cad_ev where cod_ev = ?), "
                           "(select preco from cad_ev where cod_ev = ?), publisher, isbn1, author, autor, title, supplier, "
                           "edition, subj1, subj2, subj3, volume, binding, tpprod, di, list, cst, moeda, formato, peso, ano "
                           "from livros where nbook = ?"),
            {novo, true, true, true, cod, cod, nbook});
    c_.exec(QStringLiteral("update cad_ev set nbook = ?, isbn = (select isbn1 from livros where nbook = ?) where cod_ev = ?"),
            {novo, novo, cod});
    return novo;
}

QString ChecagemAcervo::incluiLivro(qint64 cod, const Oferta& o, const QString& editora)
{
    const QString novo = Bib::ProximoNbook(c_);
    c_.exec(QStringLiteral("insert into livros (nbook, statcd, ativo, publisher, supplier, isbn1, author, autor, title, edition, "
                           "volume, binding, tpprod, di, list, cst, moeda, peso, ano, flagpr, flagdados, conservacao, sellpr, "
                           "subj1) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'L', 'D', ?, '1', 'R$', ?, ?, ?, ?, ?, ?, ?)"),
            {novo, nuloSeVazio(o.statcd), true, editora, editora, nuloSeVazio(o.isbn.left(13)),
             Bib::SobrenomeAutor(o.autor).left(20), nuloSeVazio(o.autor), o.titulo.left(75), nuloSeVazio(o.edicao),
             nuloSeVazio(o.volume), nuloSeVazio(o.binding), o.preco, o.peso, nuloSeVazio(o.ano), true, true,
             nuloSeVazio(o.conservacao), o.preco, nuloSeVazio(Bib::CodigoEspec(o.estante).left(3))});
    c_.exec(QStringLiteral("update cad_ev set nbook = ?, isbn = ? where cod_ev = ?"), {novo, nuloSeVazio(o.isbn.left(13)), cod});
    return novo;
}

QString ChecagemAcervo::editoraDoNome(const QString& nome)
{
    if (nome.trimmed().isEmpty())
        return {};
    return c_.scalar(QStringLiteral("select min(codigo) from cliforn where tipo = 'F' and upper(nome) like ? escape '\\'"),
                     {Bib::LikeContem(nome.trimmed().toUpper())})
        .toString()
        .trimmed();
}

QString ChecagemAcervo::incEditoraEv(const QString& nome)
{
    const QString codigo = Bib::ProximoCodigoSerie(c_, QStringLiteral("F"), QStringLiteral("80"));
    c_.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, ativo) values (?, 'F', ?, 'S')"),
            {codigo, nome.trimmed().toUpper().left(70)});
    return codigo;
}

int ChecagemAcervo::atualizaCadEv(qint64 codEV, const QString& nbook, const QString& isbn, const QString& statcd)
{
    db::Transaction t(c_);
    QSqlQuery& q = c_.select(QStringLiteral("select coalesce(isbn, ''), coalesce(titulo, ''), coalesce(statcd, ''), "
                                            "coalesce(ano, '') from cad_ev where cod_ev = ?"),
                             {codEV});
    if (!q.next()) {
        q.finish();
        return 0;
    }
    const QVariantList mesma{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    q.finish();
    QVariantList p{nbook, nuloSeVazio(isbn.left(13)), nuloSeVazio(statcd), codEV, true};
    p << mesma;
    const int n = c_.exec(QStringLiteral("update cad_ev set nbook = ?, isbn = ?, statcd = ? where cod_ev = ? or "
                                         "(ativo = ? and (nbook is null or nbook = '' or nbook = 'DUPLIC') "
                                         "and coalesce(isbn, '') = ? and coalesce(titulo, '') = ? "
                                         "and coalesce(statcd, '') = ? and coalesce(ano, '') = ?)"),
                          p);
    t.commit();
    return n;
}

int ChecagemAcervo::atualizaComUsado(qint64 codEV, const QString& nbook)
{
    db::Transaction t(c_);
    const QString novo = incluiUsado(codEV, nbook);
    const int n = atualizaCadEv(codEV, novo,
                                c_.scalar(QStringLiteral("select isbn1 from livros where nbook = ?"), {novo}).toString().trimmed(),
                                QStringLiteral("U"));
    t.commit();
    return n;
}

int ChecagemAcervo::entradaEstoque(const std::function<void(int)>& progresso)
{
    struct Grupo {
        QString nbook, local;
        int qtde = 0;
    };
    db::Transaction t(c_);
    const QString pendentes = QStringLiteral("ativo = ? and dtestoque is null and nbook is not null and nbook <> '' "
                                             "and nbook <> 'DUPLIC'");
    std::vector<Grupo> grupos;
    QSqlQuery& q = c_.select(QStringLiteral("select nbook, coalesce(local, ''), count(*) from cad_ev where ") + pendentes
                                 + QStringLiteral(" group by nbook, coalesce(local, '') order by 1, 2"),
                             {true});
    while (q.next())
        grupos.push_back({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toInt()});
    q.finish();
    if (grupos.empty())
        return 0;
    stock::EntradaEstoque entrada(c_, QStringLiteral("INCLUSÃO DE ACERVO DA ESTANTE VIRTUAL"));
    double valor = 0;
    int copias = 0, n = 0;
    // A product's copies on several shelves come as consecutive groups; whether they
    // are its first copies is decided once for the product, and its running count
    // carries over from one shelf to the next.
    QString produto;
    bool primeira = false;
    int doProduto = 0;
    for (const Grupo& g : grupos) {
        QSqlQuery& lv = c_.select(QStringLiteral("select di, tpprod, moeda, list, sellpr, prcusto from livros where nbook = ?"),
                                  {g.nbook});
        stock::ProdutoEstoque p;
        p.nbook = g.nbook;
        if (lv.next()) {
            p.di = lv.value(0).toString().trimmed();
            p.tpprod = lv.value(1).toString().trimmed();
            p.moeda = lv.value(2).toString().trimmed();
            p.list = lv.value(3).toDouble();
            p.sellpr = lv.value(4).toDouble();
            p.prcusto = lv.value(5).toDouble();
        }
        lv.finish();
        // A product's first copies make the collection its physical stock: the
        // copies of all its shelves together are what the branch must hold, so each
        // shelf asks for the count so far and adds only what is still missing.
        // Copies added to a product already in stock are added to it.
        if (g.nbook != produto) {
            produto = g.nbook;
            doProduto = 0;
            primeira = c_.scalar(QStringLiteral("select count(*) from cad_ev where nbook = ? and dtestoque is not null"),
                                 {g.nbook})
                           .toInt()
                       == 0;
        }
        doProduto += g.qtde;
        valor += primeira ? entrada.soma(p, QStringLiteral("Acervo"), g.local, doProduto)
                          : entrada.soma(p, QString(), g.local, g.qtde);
        copias += g.qtde;
        if (progresso)
            progresso(++n);
    }
    c_.exec(QStringLiteral("update cad_ev set dtestoque = ? where ") + pendentes,
            {core::principal().fDataHoraServidor->pegaDataHora(), true});
    Bib::GravaLogUS(c_, QStringLiteral("EstoqueEV"), QString(), QString(), entrada.nped());
    entrada.fecha(valor);
    t.commit();
    return copias;
}

int ChecagemAcervo::maiusculas()
{
    db::Transaction t(c_);
    struct Linha {
        qint64 cod;
        QString autor, titulo, editora;
    };
    std::vector<Linha> linhas;
    QSqlQuery& q = c_.select(QStringLiteral("select cod_ev, autor, titulo, editora from cad_ev "
                                            "where id_estante is null or id_estante = ''"));
    while (q.next())
        linhas.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    q.finish();
    for (const Linha& l : linhas)
        c_.exec(QStringLiteral("update cad_ev set autor = ?, titulo = ?, editora = ? where cod_ev = ?"),
                {nuloSeVazio(Bib::CapitalizaPalavras(l.autor).left(100)), nuloSeVazio(Bib::CapitalizaPalavras(l.titulo).left(100)),
                 nuloSeVazio(Bib::CapitalizaPalavras(l.editora).left(60)), l.cod});
    Bib::GravaLogUS(c_, QStringLiteral("MaiuscEV"), QString(), QString(), 0);
    t.commit();
    return int(linhas.size());
}

void ChecagemAcervo::exclui(qint64 codEV)
{
    c_.exec(QStringLiteral("delete from cad_ev where cod_ev = ?"), {codEV});
}

} // namespace nvx::exchange::marketplace
