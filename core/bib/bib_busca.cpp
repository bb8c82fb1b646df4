#include "core/bib/bib_busca.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/ui/ui.h"
#include <QCursor>
#include <QGuiApplication>

using nvx::core::DM;

namespace Bib {

using nvx::core::Ampulheta;

namespace {

// Above this many matches the user is asked before the rows are loaded.
constexpr int LimiteSemPergunta = 200;

bool ehSeparador(QChar c)
{
    static const QString separadores = QStringLiteral(" '`~\"@!#$%^&*()_-+=|/\\{}[]:;,.<>");
    return separadores.contains(c);
}

QStringList palavras(const QString& texto)
{
    QStringList out;
    QString atual;
    for (const QChar c : texto) {
        if (ehSeparador(c)) {
            if (!atual.isEmpty())
                out << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    if (!atual.isEmpty())
        out << atual;
    return out;
}

// Characters as the full-text tokenizer counts them (code points, not UTF-16 units).
qsizetype caracteres(const QString& s)
{
    return s.toUcs4().size();
}

// What narrows "contains the text" (of three characters or more) on both engines:
// the trigrams that cover it side by side, all required. Every row holding the text
// holds them, and the LIKE condition decides; a few trigrams read far fewer index
// entries than all the overlapping ones of the text.
QStringList trigramas(const QString& texto)
{
    const QList<uint> u = texto.toUcs4();
    QStringList out;
    auto toma = [&](qsizetype i) {
        const QString t = QString::fromUcs4(reinterpret_cast<const char32_t*>(u.constData() + i), 3);
        if (!out.contains(t))
            out << t;
    };
    for (qsizetype i = 0; i + 3 <= u.size(); i += 3)
        toma(i);
    if (u.size() >= 3 && u.size() % 3 != 0)
        toma(u.size() - 3);
    return out;
}

// The trigrams as an SQLite full-text query: one-token phrases, all required.
QString consultaFts(const QStringList& trigramas)
{
    QStringList frases;
    for (QString t : trigramas)
        frases << QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return frases.join(QStringLiteral(" AND "));
}

// Trigram indexes find nothing for shorter texts: those searches scan.
constexpr int MinimoTrigrama = 3;

// The upper bound of a prefix range on SQLite's NVXCI order, which compares case
// folded UTF-16 units. The highest unit a stored text can hold is U+FFFD (SQLite
// stores U+FFFE and U+FFFF as U+FFFD), so p followed by more U+FFFD than any search
// column is long sorts above every text that begins with p.
QString limitePrefixo(const QString& p)
{
    constexpr int MaisQueUmaColuna = 128; // TITLE holds 75 characters, AUTHOR 20
    return p + QString(MaisQueUmaColuna, QChar(0xFFFD));
}

// The conditions of one search and their parameters, joined with "and".
class Montagem {
public:
    explicit Montagem(const nvx::db::Dialect& d) : d_(d) {}

    void condicao(const QString& sql) { partes_ << sql; }
    void param(const QString& nome, const QVariant& valor) { out_.params.insert(nome, valor); }

    // The index part of "`coluna` begins with `texto`": a range that the engine's
    // ordered index of the column serves (parameters :nome_de and, on SQLite, :nome_ate).
    QString faixa(const QString& coluna, const QString& nome, const QString& texto)
    {
        param(nome + QStringLiteral("_de"), texto);
        if (d_.isPostgres())
            return QStringLiteral("(lower(lv.%1) collate \"C\" >= lower(:%2_de) and lower(lv.%1) collate \"C\" < "
                                  "lower(:%2_de) || chr(1114111))")
                .arg(coluna, nome);
        param(nome + QStringLiteral("_ate"), limitePrefixo(texto));
        return QStringLiteral("(lv.%1 >= :%2_de and lv.%1 < :%2_ate)").arg(coluna, nome);
    }

    // PostgreSQL: the lower-cased column contains each trigram, conditions its trigram
    // index serves (parameters :nome_t0, :nome_t1 ...).
    QString contemTrigramas(const QString& coluna, const QString& nome, const QStringList& tri)
    {
        QStringList partes;
        for (int i = 0; i < tri.size(); ++i) {
            const QString p = nome + QStringLiteral("_t") + QString::number(i);
            param(p, LikeContem(tri.at(i)));
            partes << QStringLiteral("lower(lv.%1) like lower(:%2) escape '\\'").arg(coluna, p);
        }
        return QLatin1Char('(') + partes.join(QStringLiteral(" and ")) + QLatin1Char(')');
    }

    CondicaoLivros fim()
    {
        if (!partes_.isEmpty())
            out_.sql = QStringLiteral(" where ") + partes_.join(QStringLiteral(" and "));
        return out_;
    }

private:
    const nvx::db::Dialect& d_;
    QStringList partes_;
    CondicaoLivros out_;
};

} // namespace

QString EscapaLike(const QString& texto)
{
    QString out;
    out.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString LikeComecaCom(const QString& texto)
{
    return EscapaLike(texto) + QLatin1Char('%');
}

QString LikeContem(const QString& texto)
{
    return QLatin1Char('%') + EscapaLike(texto) + QLatin1Char('%');
}

bool PalavraSignificativa(const QString& palavra)
{
    static const QStringList vazias = {QStringLiteral("THE"), QStringLiteral("WITH"), QStringLiteral("DE"),
                                       QStringLiteral("DO"),  QStringLiteral("AS"),   QStringLiteral("OS"),
                                       QStringLiteral("DEL"), QStringLiteral("EL"),   QStringLiteral("DA")};
    return palavra.size() >= 2 && !vazias.contains(palavra);
}

QString MontaPadraoLike(const QString& texto)
{
    QString padrao = QStringLiteral("%");
    for (const QString& p : palavras(texto))
        if (PalavraSignificativa(p))
            padrao += p + QLatin1Char('%');
    return QLatin1Char('\'') + padrao + QLatin1Char('\'');
}

namespace {

// The rows whose code is the typed one: a book code, an ISBN-10 or EAN-13 in either
// form, or any other barcode.
void condicaoCodigo(Montagem& m, const QString& codigo, bool outraFormaSempre)
{
    const qsizetype l = codigo.size();
    m.param(QStringLiteral("codigo"), codigo);
    if (l <= 6) {
        m.condicao(QStringLiteral("lv.NBOOK = :codigo"));
        return;
    }
    const QString outra = l == 10 || l == 13 || outraFormaSempre ? OutraFormaISBN(codigo) : QString();
    if (outra.isEmpty() || outra == codigo) {
        m.condicao(QStringLiteral("lv.isbn1 = :codigo"));
    } else {
        m.param(QStringLiteral("codigo2"), outra);
        m.condicao(QStringLiteral("(lv.isbn1 = :codigo or lv.ISBN1 = :codigo2)"));
    }
}

// Only rows whose column holds every trigram, through the column's trigram index
// (on SQLite its full-text table `fts`).
void restringeATrigramas(Montagem& m, const nvx::db::Dialect& d, const QString& coluna, const QString& nome,
                       const QString& fts, const QStringList& tri)
{
    if (d.isPostgres()) {
        m.condicao(m.contemTrigramas(coluna, nome, tri));
    } else {
        m.param(nome + QStringLiteral("_fts"), consultaFts(tri));
        m.condicao(QStringLiteral("lv.rowid in (select rowid from %1 where %1 match :%2_fts)").arg(fts, nome));
    }
}

// The column contains the text: the LIKE condition decides; with the indexes, the
// trigrams of a text of three characters or more narrow the candidates.
void condicaoContem(Montagem& m, const nvx::db::Dialect& d, const QString& coluna, const QString& nome,
                    const QString& fts, const QString& texto, bool comIndices)
{
    m.param(nome, LikeContem(texto));
    m.condicao(QStringLiteral("lv.%1 like :%2 escape '\\'").arg(coluna, nome));
    if (comIndices && caracteres(texto) >= MinimoTrigrama)
        restringeATrigramas(m, d, coluna, nome, fts, trigramas(texto));
}

} // namespace

CondicaoLivros CondicaoProdutos(const nvx::db::Dialect& d, const CriteriosProduto& k)
{
    Montagem m(d);
    const QString codigo = k.codigo.trimmed();
    const QString autor = k.autor.trimmed();
    const QString titulo = k.titulo.trimmed();
    const QString tituloFts = QStringLiteral("LIVROS_BUSCA_TITULO");

    if (!codigo.isEmpty()) {
        condicaoCodigo(m, codigo, k.outraFormaSempre);
        return m.fim();
    }

    if (!k.editora.trimmed().isEmpty()) {
        m.param(QStringLiteral("editora"), k.editora);
        m.condicao(QStringLiteral("LV.PUBLISHER = :editora"));
    }

    if (!autor.isEmpty()) {
        // The short author begins with the text, or the full author contains it.
        m.param(QStringLiteral("autor_ini"), LikeComecaCom(autor));
        m.param(QStringLiteral("autor_cont"), LikeContem(autor));
        m.condicao(QStringLiteral("(lv.author like :autor_ini escape '\\' or lv.autor like :autor_cont escape '\\')"));
        if (k.comIndices && caracteres(autor) >= MinimoTrigrama) {
            if (d.isPostgres()) {
                m.condicao(QStringLiteral("(") + m.faixa(QStringLiteral("author"), QStringLiteral("autor"), autor)
                           + QStringLiteral(" or ")
                           + m.contemTrigramas(QStringLiteral("autor"), QStringLiteral("autor"), trigramas(autor))
                           + QLatin1Char(')'));
            } else {
                // Both halves of the "or" through an index: the short author's range and
                // the full author's trigrams.
                m.param(QStringLiteral("autor_de"), autor);
                m.param(QStringLiteral("autor_ate"), limitePrefixo(autor));
                m.param(QStringLiteral("autor_fts"), consultaFts(trigramas(autor)));
                m.condicao(QStringLiteral("lv.rowid in (select rowid from livros where author >= :autor_de and "
                                          "author < :autor_ate union select rowid from LIVROS_BUSCA_AUTOR where "
                                          "LIVROS_BUSCA_AUTOR match :autor_fts)"));
            }
        }
    }

    if (!k.espec.trimmed().isEmpty()) {
        m.param(QStringLiteral("espec"), k.espec);
        m.condicao(QStringLiteral("(lv.subj1 = :espec or lv.subj2 = :espec or lv.subj3 = :espec)"));
    }

    if (!titulo.isEmpty()) {
        switch (k.modoTitulo) {
        case CriteriosProduto::Titulo::Palavras: {
            // The words in their order; the pattern carries no quote and no wildcard of
            // the user's (both are separators), and goes in as a parameter all the same.
            const QString literal = MontaPadraoLike(titulo);
            m.param(QStringLiteral("titulo_pal"), literal.mid(1, literal.size() - 2));
            m.condicao(QStringLiteral("lv.Title like :titulo_pal"));
            QStringList tri;
            for (const QString& p : palavras(titulo))
                if (PalavraSignificativa(p))
                    for (const QString& t : trigramas(p))
                        if (!tri.contains(t))
                            tri << t;
            // Words shorter than three characters alone leave nothing to narrow by.
            if (k.comIndices && !tri.isEmpty())
                restringeATrigramas(m, d, QStringLiteral("title"), QStringLiteral("titulo"), tituloFts, tri);
            break;
        }
        case CriteriosProduto::Titulo::Contem:
            condicaoContem(m, d, QStringLiteral("title"), QStringLiteral("titulo"), tituloFts, titulo, k.comIndices);
            break;
        case CriteriosProduto::Titulo::Inicio:
            m.param(QStringLiteral("titulo"), LikeComecaCom(titulo));
            m.condicao(QStringLiteral("lv.title like :titulo escape '\\'"));
            if (k.comIndices)
                m.condicao(m.faixa(QStringLiteral("title"), QStringLiteral("titulo"), titulo));
            break;
        }
    }

    if (!k.status.trimmed().isEmpty()) {
        m.param(QStringLiteral("statcd"), k.status);
        m.condicao(QStringLiteral("lv.statcd = :statcd"));
    }
    if (!k.origem.trimmed().isEmpty()) {
        m.param(QStringLiteral("origem"), k.origem);
        m.condicao(QStringLiteral("lv.di = :origem"));
    }

    const QString ativo = QStringLiteral("LV.ATIVO = ") + d.vTrue();
    switch (k.situacao) {
    case CriteriosProduto::Situacao::Todas:
        break;
    case CriteriosProduto::Situacao::Usados:
        m.condicao(QStringLiteral("(LV.STATCD = 'U' or LV.STATCD = 'S')"));
        break;
    case CriteriosProduto::Situacao::Comercializaveis:
        // The stock decides only for an out-of-print product: looked up for those
        // alone, so that counting the others reads no stock row.
        m.condicao(ativo + QStringLiteral(" and (LV.STATCD <> 'X' or LV.STATCD is null or LV.STATCD = '' "
                                          "or exists (select 1 from estoque ex where ")
                   + CodigoIgual(d, QStringLiteral("ex.nbook"), QStringLiteral("lv.nbook")) + QStringLiteral(" and ")
                   + CodigoIgual(d, QStringLiteral("ex.filial"), QStringLiteral(":filial"))
                   + QStringLiteral(" and ex.DISP > 0))"));
        break;
    case CriteriosProduto::Situacao::Ativos:
        m.condicao(ativo);
        break;
    case CriteriosProduto::Situacao::ComEstoque:
        m.condicao(ativo + QStringLiteral(" and estoque.DISP > 0"));
        break;
    }
    CondicaoLivros c = m.fim();
    if (k.situacao == CriteriosProduto::Situacao::ComEstoque) {
        c.juncao = QStringLiteral(" inner join");
        c.leEstoque = true;
    }
    return c;
}

CriteriosProduto CriteriosPesquisaLivros(const QString& codigo, const QString& autor, const QString& titulo,
                                         const QString& modo, bool porPalavras)
{
    CriteriosProduto k;
    k.codigo = codigo;
    k.autor = autor;
    k.titulo = titulo;
    k.modoTitulo = porPalavras ? CriteriosProduto::Titulo::Palavras : CriteriosProduto::Titulo::Inicio;
    if (modo.size() == 6)
        k.editora = modo;
    k.situacao = modo == QLatin1String("U")   ? CriteriosProduto::Situacao::Usados
                 : modo == QLatin1String("H") ? CriteriosProduto::Situacao::Todas
                                              : CriteriosProduto::Situacao::Comercializaveis;
    return k;
}

CondicaoLivros CondicaoPesquisaLivros(const nvx::db::Dialect& d, const QString& codigo, const QString& autor,
                                      const QString& titulo, const QString& modo, bool porPalavras, bool comIndices)
{
    CriteriosProduto k = CriteriosPesquisaLivros(codigo, autor, titulo, modo, porPalavras);
    k.comIndices = comIndices;
    return CondicaoProdutos(d, k);
}

void AbreComCondicao(nvx::db::Query& q, const QString& sql, const CondicaoLivros& c, const QString& filial)
{
    q.close();
    // The same text again keeps the statement the engine has prepared and planned.
    if (q.sql() != sql)
        q.setSql(sql);
    if (sql.contains(QLatin1String(":filial")))
        q.setParam(QStringLiteral("filial"), filial);
    for (auto it = c.params.constBegin(); it != c.params.constEnd(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
}

int ContaProdutos(nvx::db::Query& q, const CondicaoLivros& c, const QString& filial)
{
    // A product has at most one stock row per branch, so the count joins the stock
    // only when the condition reads the joined row; otherwise the engine counts from
    // the search index alone.
    const QString juncao = c.leEstoque ? JuncaoEstoque(DM->connection().dialect(), c.juncao) : QString();
    AbreComCondicao(q, QStringLiteral("select count(*) as qtde from livros lv") + juncao + c.sql, c, filial);
    return q[QStringLiteral("qtde")].asInteger();
}

QString CodigoIgual(const nvx::db::Dialect& d, const QString& a, const QString& b)
{
    if (d.isPostgres())
        return a + QStringLiteral("::text = ") + b + QStringLiteral("::text");
    return a + QStringLiteral(" = ") + b;
}

QString JuncaoEstoque(const nvx::db::Dialect& d, const QString& juncao)
{
    return juncao + QStringLiteral(" estoque on (") + CodigoIgual(d, QStringLiteral("lv.nbook"), QStringLiteral("estoque.nbook"))
        + QStringLiteral(" and ") + CodigoIgual(d, QStringLiteral("estoque.filial"), QStringLiteral(":filial"))
        + QLatin1Char(')');
}

QString SelectLvEst(const QString& juncao)
{
    const nvx::db::Dialect& d = DM->connection().dialect();
    return QStringLiteral("select lv.nbook, lv.publisher, lv.isbn1, lv.author, lv.title, lv.edition, lv.volume, "
                          "lv.binding, lv.disc, lv.qtpag, lv.peso, lv.supplier, lv.moeda, lv.ativo, lv.autor, "
                          "lv.colecao, lv.subj1, lv.subj2, lv.subj3, lv.statcd, lv.statdt, lv.ano, lv.di, lv.sellpr, "
                          "lv.desccli, lv.list, lv.prcusto, lv.marca, lv.tpprod, estoque.locest, estoque.disp, "
                          "estoque.reserva, estoque.consig, estoque.qtped, estoque.exame, estoque.ev, estoque.dp, "
                          "ed.status as edstatus from livros lv")
        + JuncaoEstoque(d, juncao) + QStringLiteral(" left join editoras ed on (")
        + CodigoIgual(d, QStringLiteral("ed.codigo"), QStringLiteral("lv.publisher")) + QLatin1Char(')');
}

bool PesquisaLivros(const QString& codigo, const QString& autor, const QString& titulo, const QString& modo,
                    bool porPalavras)
{
    if (codigo.trimmed().isEmpty() && autor.trimmed().isEmpty() && titulo.trimmed().isEmpty() && modo.size() < 6) {
        nvx::ui::showMessage(QStringLiteral("É necessário preencher pelo menos 1 campo de pesquisa."));
        return false;
    }
    Ampulheta ampulheta;
    nvx::core::TDM& dm = *DM;
    const QString filial = nvx::core::principal().vFilial;
    const CondicaoLivros c =
        CondicaoPesquisaLivros(dm.connection().dialect(), codigo, autor, titulo, modo, porPalavras);
    const QString juncao = JuncaoEstoque(dm.connection().dialect(), QStringLiteral(" left join"));

    const int qtde = ContaProdutos(dm.qtlv, c, filial);
    if (qtde == 0) {
        ampulheta.desliga();
        nvx::ui::showMessage(QStringLiteral("Não foram encontrados itens com estes critérios!"));
        return false;
    }
    if (qtde > LimiteSemPergunta) {
        ampulheta.desliga();
        const auto resposta = nvx::ui::ui().message(
            QStringLiteral("Atenção!"),
            QStringLiteral("Foram encontrados %1 ítens com estes critérios. Continuar?").arg(qtde),
            nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No);
        if (resposta != nvx::ui::Yes)
            return false;
        ampulheta.liga();
    }

    if (modo == QLatin1String("P")) {
        AbreComCondicao(dm.LvEst, SelectLvEst(QStringLiteral(" left join")) + c.sql + QStringLiteral(" order by author,title"), c,
             filial);
    } else {
        AbreComCondicao(dm.PesqLv,
             QStringLiteral("select lv.nbook,isbn1,author,title,publisher,edition,ano,statcd,ativo,")
                 + (FlagEmpresa("SODISP") ? QStringLiteral("(disp-reserva) as disp,") : QStringLiteral("disp,"))
                 + QStringLiteral("list,sellpr,lv.desccli,lv.di,lv.tpprod,prcusto,disc,moeda from livros as lv")
                 + juncao + c.sql + QStringLiteral(" order by author,title"),
             c, filial);
    }
    return true;
}

QVariantMap EscolheProdutoPesquisa(const QString& codigo, const QString& autor, const QString& titulo, QWidget* pai,
                                   const QString& comando)
{
    if (!PesquisaLivros(codigo, autor, titulo, QString(), false))
        return {};
    auto& p = nvx::core::DM->PesqLv;
    if (nvx::core::DM->qtlv[QStringLiteral("qtde")].asInteger() != 1)
        return nvx::core::escolheEmTela({QStringLiteral("TfrmPesqTit"), {}}, pai, comando);
    p.first();
    return {{QStringLiteral("nbook"), p[QStringLiteral("nbook")].asString()},
            {QStringLiteral("author"), p[QStringLiteral("author")].asString()},
            {QStringLiteral("title"), p[QStringLiteral("title")].asString()}};
}

} // namespace Bib
