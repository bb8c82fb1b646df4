/*
 * Takes a catalog data file into the local database. ImpArqDados reads the file, passes its lines
 * through ConfereLinhaCatalogo, and only then opens a transaction in which the first letter of
 * each line picks the writer for products, suppliers or product types. The writers turn a line
 * into a map of column values by the record layouts shared with the export, and
 * gravaColunasCatalogo inserts or updates the row. The branch's nvbatual ties the runs together: a
 * file is taken only when its number is one above it, and the same transaction moves it on.
 */
#include "core/bib/bib_arquivotexto.h"
#include "exchange/catalog_data/importacaocatalogo.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/catalog_data/dadoscatalogo.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

using nvx::core::principal;

namespace nvx::exchange::catalog_data {

namespace {

// Picks the supplier layout by length alone, since both kinds begin with "F": a line of 646
// characters gets the current one, a line of exactly 400 still the older one. gravaFornecedor
// repeats this limit for its own choices, so the two must change together.
const std::vector<CampoCatalogo>& layoutFornecedor(const QString& linha)
{
    return CamposRegistro(linha.size() > 400 ? RegistroCatalogo::Fornecedor : RegistroCatalogo::FornecedorAnterior);
}

// The numbers of a product line that may be blank, the selling price and the
// discount; and the discount of six zeros that a product without one carries.
bool podeFicarEmBranco(QChar letra, const CampoCatalogo& c, const QString& linha)
{
    // ConfereLinhaCatalogo hands over the letter as it stands in the line, not mapped to "I", so
    // "A" has to be named here as well.
    if (letra != QLatin1Char('I') && letra != QLatin1Char('A'))
        return false;
    const QString col = QString::fromLatin1(c.coluna);
    // Positions count from 1 and mid() from 0: the discount at position 189 with its width of six
    // is characters 188 to 193 of the string.
    const QString valor = linha.mid(c.posicao - 1, c.largura);
    // The six zeros have no comma and so are not in the form of a decimal field. They are let
    // through only at the discount's position; a selling price of six zeros still goes through the
    // normal check.
    return (col == QLatin1String("SELLPR") || col == QLatin1String("DISC"))
           && (valor.trimmed().isEmpty() || (c.posicao == kPosicaoDesconto && valor == QLatin1String("000000")));
}

// The values of a line read by its layout, fields beyond its end left out.
QVariantMap valoresDaLinha(const std::vector<CampoCatalogo>& campos, const QString& linha)
{
    // A column has three possible outcomes: absent when the line ends before it, null when its
    // text is unsound, otherwise its value. value() on the map gives a null variant for the first
    // two alike, so callers test isNull() and need not tell them apart.
    QVariantMap v;
    for (const CampoCatalogo& c : campos) {
        if (c.posicao > linha.size())
            continue;
        QString erro;
        const QVariant x = LeCampo(c, linha, &erro);
        v[QString::fromLatin1(c.coluna)] = erro.isEmpty() ? x : QVariant();
    }
    return v;
}

// An empty text is stored as null, so that numeric columns take it too.
QVariant valorOuNulo(const QVariant& v)
{
    // Only an empty string is changed. Numbers, dates and values that are already null pass
    // through as they are, so a zero stays a zero.
    return v.typeId() == QMetaType::QString && v.toString().isEmpty() ? QVariant() : v;
}

// A row of `tabela` written in one statement: an update of `colunas` where the
// key columns match when the row exists, otherwise an insert of the key and them.
void gravaColunasCatalogo(db::Connection& c, const QString& tabela, bool existe, const QStringList& chaves,
                          const QVariantList& valoresChave, QStringList colunas, QVariantList valores)
{
    // `colunas` and `valores` must run in step and must not hold the key columns, which are added
    // here. The key values go last for an update, where the where clause follows the set list, and
    // first for an insert.
    if (existe) {
        QStringList onde;
        for (const QString& k : chaves)
            onde << k + QStringLiteral("=?");
        valores << valoresChave;
        c.exec(QStringLiteral("update %1 set %2=? where %3")
                   .arg(tabela, colunas.join(QStringLiteral("=?, ")), onde.join(QStringLiteral(" and "))),
               valores);
        return;
    }
    colunas = chaves + colunas;
    valores = valoresChave + valores;
    QStringList marcas;
    for (qsizetype i = 0; i < colunas.size(); ++i)
        marcas << QStringLiteral("?");
    c.exec(QStringLiteral("insert into %1 (%2) values (%3)")
               .arg(tabela, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
           valores);
}

// Writes one supplier line. Columns follow the layout chosen for the line's length, and a field
// that is empty or lies beyond the end of the line goes out as null, so on an existing supplier it
// clears what was stored.
void gravaFornecedor(db::Connection& c, const QString& linha)
{
    const bool atual = linha.size() > 400;
    QVariantMap v = valoresDaLinha(layoutFornecedor(linha), linha);
    const QString codigo = v.value(QStringLiteral("CODIGO")).toString();
    // The code is looked up together with tipo 'F', the same pair passed as key below, so a
    // cliforn row with the same code and another tipo is neither found nor changed.
    const bool existe =
        c.scalar(QStringLiteral("select count(*) from cliforn where codigo=? and tipo='F'"), {codigo}).toInt() > 0;
    QStringList cols;
    QVariantList params;
    for (const CampoCatalogo& campo : layoutFornecedor(linha)) {
        const QString col = QString::fromLatin1(campo.coluna);
        // The code is part of the key, which gravaColunasCatalogo adds itself. FJ is passed over
        // for an older line because it is set to a fixed value after the loop, and a column may
        // stand only once in the statement.
        if (col == QLatin1String("CODIGO") || (col == QLatin1String("FJ") && !atual))
            continue;
        // A municipality code is taken only at its full seven characters. With any other length
        // the column is left out of the statement, so an existing supplier keeps the code it has
        // instead of having it cleared.
        if (col == QLatin1String("CODMUN") && v.value(col).toString().size() != 7)
            continue;
        cols << col.toLower();
        params << valorOuNulo(v.value(col));
    }
    if (!atual) {
        cols << QStringLiteral("fj");
        params << QStringLiteral("J");
    }
    // Set on updates too: a supplier made inactive here becomes active again when a line for it
    // arrives.
    cols << QStringLiteral("ativo");
    params << QStringLiteral("S");
    // The registration date only on a new supplier; an existing one gets its update date.
    cols << (existe ? QStringLiteral("dtatual") : QStringLiteral("dtcad"));
    params << QDate::currentDate();
    gravaColunasCatalogo(c, QStringLiteral("cliforn"), existe, {QStringLiteral("codigo"), QStringLiteral("tipo")},
                         {codigo, QStringLiteral("F")}, cols, params);
}

// Writes one product type line, keyed by its code alone, in the same way as a supplier: the key is
// kept out of the column list and empty texts go out as null.
void gravaTipo(db::Connection& c, const QString& linha)
{
    const QVariantMap v = valoresDaLinha(CamposRegistro(RegistroCatalogo::TipoProduto), linha);
    const QString codigo = v.value(QStringLiteral("CODIGO")).toString();
    const bool existe =
        c.scalar(QStringLiteral("select count(*) from tipo_produto where codigo=?"), {codigo}).toInt() > 0;
    QStringList cols;
    QVariantList params;
    for (const CampoCatalogo& campo : CamposRegistro(RegistroCatalogo::TipoProduto)) {
        const QString col = QString::fromLatin1(campo.coluna);
        if (col == QLatin1String("CODIGO"))
            continue;
        cols << col.toLower();
        // ORIGEM is written as a number in every case: toInt() gives 0 for a blank or missing
        // field, where the other columns would get null.
        params << (col == QLatin1String("ORIGEM") ? QVariant(v.value(col).toInt()) : valorOuNulo(v.value(col)));
    }
    gravaColunasCatalogo(c, QStringLiteral("tipo_produto"), existe, {QStringLiteral("codigo")}, {codigo}, cols, params);
}

QString nomeDoArquivo(const QString& arquivo)
{
    return QFileInfo(arquivo).fileName();
}

} // namespace

// Returns an empty text for a sound line, otherwise the reason, which ImpArqDados puts after the
// file name and line number. The order matters: the length is settled before the fields are read
// at their fixed positions.
QString ConfereLinhaCatalogo(const QString& linha)
{
    if (linha.isEmpty())
        return QStringLiteral("linha vazia");
    const QChar letra = linha.at(0);
    // These records have no fixed length or field table to check against, so the letter alone is
    // enough.
    if (LetraDelecao(letra))
        return QString();
    // "A" lines share the length and layout of "I". The messages below still quote the letter
    // found in the file.
    const QChar tipo = letra == QLatin1Char('A') ? QLatin1Char('I') : letra;
    const std::vector<int> tamanhos = TamanhosAceitos(tipo);
    if (tamanhos.empty())
        return QStringLiteral("registro %1 desconhecido").arg(letra);
    if (std::find(tamanhos.begin(), tamanhos.end(), int(linha.size())) == tamanhos.end())
        return QStringLiteral("registro %1 com %2 posições").arg(letra).arg(linha.size());
    const std::vector<CampoCatalogo>* campos = nullptr;
    // The default branch can stand for products because deletion letters and letters without
    // accepted lengths have already returned.
    switch (tipo.unicode()) {
    case 'N': campos = &CamposRegistro(RegistroCatalogo::Cabecalho); break;
    case 'F': campos = &layoutFornecedor(linha); break;
    case 'T': campos = &CamposRegistro(RegistroCatalogo::TipoProduto); break;
    default: campos = &CamposRegistro(RegistroCatalogo::Produto); break;
    }
    for (const CampoCatalogo& c : *campos) {
        // Fields that do not fit whole inside the line are passed over, which lets the shorter
        // accepted lengths through: in a product line of 221 characters, a field at position 222
        // of width 1 would end at 222 and is skipped.
        if (c.posicao + c.largura - 1 > linha.size() || podeFicarEmBranco(letra, c, linha))
            continue;
        QString erro;
        LeCampo(c, linha, &erro);
        if (!erro.isEmpty())
            return QStringLiteral("registro %1 %2").arg(letra).arg(erro);
    }
    return QString();
}

// Writes one product line, inserting it or updating it by nbook. `data` is the date in the file's
// header, not today's, and becomes the update date of the row.
void EdLv(db::Connection& c, const QString& linha, const QDate& data)
{
    const QVariantMap v = valoresDaLinha(CamposRegistro(RegistroCatalogo::Produto), linha);
    const QString nbook = v.value(QStringLiteral("NBOOK")).toString();
    const auto texto = [&v](const char* col) { return v.value(QString::fromLatin1(col)).toString(); };
    // The 221-character line of older versions ends before position 222. Such a product is taken
    // as active, with both flags off, no second or third subject and CST "1", the value the export
    // also writes for a missing CST.
    const bool curta = linha.size() < 222;
    // These three have no fallback, unlike the selling price and the discount below. Throwing here
    // comes before any write for the line, and ImpArqDados then abandons the whole file.
    if (v.value(QStringLiteral("LIST")).isNull() || v.value(QStringLiteral("QTPAG")).isNull()
        || v.value(QStringLiteral("PESO")).isNull())
        throw std::runtime_error("campo numérico inválido");
    const QString di = texto("DI");
    const bool novo = c.scalar(QStringLiteral("select count(*) from livros where nbook=?"), {nbook}).toInt() == 0;
    const QString moedaLida = texto("MOEDA");
    const QString moeda = moedaLida == QLatin1String("R")   ? QStringLiteral("R$")
                          : moedaLida == QLatin1String("D") ? QStringLiteral("US$")
                                                            : moedaLida;
    const QVariant lista = v.value(QStringLiteral("LIST"));
    // A product without a selling price sells at its list price: LIST 0089,90 with a blank SELLPR
    // stores 89.90 in both columns.
    const QVariant venda = v.value(QStringLiteral("SELLPR")).isNull() ? lista : v.value(QStringLiteral("SELLPR"));
    const QVariant desconto = v.value(QStringLiteral("DISC")).isNull() ? QVariant(0.0) : v.value(QStringLiteral("DISC"));
    // An "E" at position 153 of the line takes precedence over whatever the BINDING field holds.
    const QString binding = linha.mid(152, 1) == QLatin1String("E") ? QStringLiteral("E") : texto("BINDING");
    const bool ativo = curta || texto("ATIVO") == QLatin1String("1");
    const bool flagpr = !curta && texto("FLAGPR") == QLatin1String("1");
    const bool flagdados = !curta && texto("FLAGDADOS") == QLatin1String("1");
    const QString cst = curta ? QStringLiteral("1") : linha.mid(221, 1);
    // The values are matched to `cols` below by place only. A column added, removed or moved in
    // one list needs the same change in the other, with di last, as its value is appended after
    // both lists.
    QVariantList p{texto("PUBLISHER"),
                   texto("ISBN1"),
                   Bib::RetiraAcentos(texto("AUTHOR")).toUpper(),
                   Bib::RetiraAcentos(texto("TITLE")).toUpper(),
                   texto("EDITION"),
                   texto("VOLUME"),
                   binding,
                   texto("SUBJ1"),
                   texto("STATCD"),
                   texto("STATDT"),
                   lista,
                   venda,
                   texto("TPPROD"),
                   texto("ANO"),
                   texto("SUPPLIER"),
                   v.value(QStringLiteral("QTPAG")).toInt(),
                   texto("NSUPPL"),
                   data,
                   desconto,
                   moeda,
                   v.value(QStringLiteral("PESO")).toInt(),
                   texto("FORMATO"),
                   curta ? QString() : texto("SUBJ2"),
                   curta ? QString() : texto("SUBJ3"),
                   ativo,
                   flagpr,
                   flagdados,
                   cst};
    QStringList cols{QStringLiteral("publisher"), QStringLiteral("isbn1"),  QStringLiteral("author"),
                     QStringLiteral("title"),     QStringLiteral("edition"), QStringLiteral("volume"),
                     QStringLiteral("binding"),   QStringLiteral("subj1"),   QStringLiteral("statcd"),
                     QStringLiteral("statdt"),    QStringLiteral("list"),    QStringLiteral("sellpr"),
                     QStringLiteral("tpprod"),    QStringLiteral("ano"),     QStringLiteral("supplier"),
                     QStringLiteral("qtpag"),     QStringLiteral("nsuppl"),  QStringLiteral("dtatual"),
                     QStringLiteral("disc"),      QStringLiteral("moeda"),   QStringLiteral("peso"),
                     QStringLiteral("formato"),   QStringLiteral("subj2"),   QStringLiteral("subj3"),
                     QStringLiteral("ativo"),     QStringLiteral("flagpr"),  QStringLiteral("flagdados"),
                     QStringLiteral("cst"),       QStringLiteral("di")};
    // A new product without its origin is a domestic one; it takes the file's date as
    // its registration date too.
    p << (novo && di.isEmpty() ? QStringLiteral("D") : di);
    if (novo) {
        cols << QStringLiteral("dtcad");
        p << data;
    }
    gravaColunasCatalogo(c, QStringLiteral("livros"), !novo, {QStringLiteral("nbook")}, {nbook}, cols, p);
}

// Imports one file whole or not at all. `ok` is set only after the commit; every earlier return
// leaves its reason in `mensagem`.
ResultadoImportacao ImpArqDados(db::Connection& conexao, const QString& origem, const QString& arquivo,
                                const ProgressoCatalogo& progresso)
{
    Q_UNUSED(origem);
    ResultadoImportacao r;
    const QString nome = nomeDoArquivo(arquivo);
    QFile f(arquivo);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
        r.mensagem = QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" não encontrado");
        return r;
    }
    const QString status = QStringLiteral("Importando arquivo de Dados");
    if (progresso)
        progresso(status, 0, 0);
    const QByteArray bytes = f.readAll();
    f.close();
    // Builds the refusal message, with the line counted from 1, and returns a copy of the result
    // so that each check can leave in one statement.
    const auto recusa = [&](int linha, const QString& motivo) {
        r.mensagem = QStringLiteral("O arquivo %1 não é o esperado: linha %2, %3").arg(nome).arg(linha).arg(motivo);
        return r;
    };
    // The bytes the code page leaves unassigned.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes.at(i));
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D || b == 0)
            return recusa(int(bytes.left(i).count('\n')) + 1, QStringLiteral("caractere inválido"));
    }
    const QStringList linhas = Bib::LinhasArquivoTexto(bytes);
    if (linhas.isEmpty())
        return recusa(1, QStringLiteral("arquivo vazio"));

    // The check pass over the whole file, before anything is written.
    const QString cab = linhas.first();
    if (!cab.startsWith(QLatin1Char('N')))
        return recusa(1, QStringLiteral("sem o registro N"));
    const QString faltaCab = ConfereLinhaCatalogo(cab);
    if (!faltaCab.isEmpty())
        return recusa(1, faltaCab);
    const auto& campos = CamposRegistro(RegistroCatalogo::Cabecalho);
    // The header fields are taken by place, so this relies on the header layout starting with
    // number, count and date in that order.
    const int numero = LeCampo(campos[0], cab).toInt();
    const int qtde = LeCampo(campos[1], cab).toInt();
    const QDate data = LeCampo(campos[2], cab).toDate();
    const QString filial = principal().vFilial;
    const auto numeroAtual = [&] {
        return conexao.scalar(QStringLiteral("select coalesce(nvbatual, 0) from empresa where filial=?"), {filial}).toInt();
    };
    int atual = numeroAtual();
    // With nvbatual at 41, file 42 is taken, 41 or lower is reported as already imported, and 43
    // is refused with 42 as the expected number, so that no file in between is skipped.
    if (numero <= atual) {
        r.mensagem = QStringLiteral("O arquivo %1 já foi importado").arg(nome);
        return r;
    }
    if (numero != atual + 1)
        return recusa(1, QStringLiteral("arquivo número %1, esperado %2").arg(numero).arg(atual + 1));
    // The count includes the header line itself, as the export writes it: three records give QTDE
    // 4 and a file of four lines.
    if (qtde != linhas.size())
        return recusa(1, QStringLiteral("contagem %1 para %2 linhas").arg(qtde).arg(linhas.size()));
    for (int i = 1; i < linhas.size(); ++i) {
        const QString falta = linhas[i].startsWith(QLatin1Char('N')) ? QStringLiteral("registro N repetido")
                                                                     : ConfereLinhaCatalogo(linhas[i]);
        if (!falta.isEmpty())
            return recusa(i + 1, falta);
    }

    // Every row and the number in one transaction, under the company row's lock: two
    // workstations importing at once apply the file once.
    try {
        db::Transaction t(conexao);
        // Setting the column to itself changes no data but takes the lock, so a second workstation
        // waits here. It must come before the number is read again, or both could read the same
        // value.
        conexao.exec(QStringLiteral("update empresa set nvbatual=nvbatual where filial=?"), {filial});
        atual = numeroAtual();
        // The first comparison was made without the lock. If another workstation applied the file
        // meanwhile, the number no longer follows and the run leaves before writing a row.
        if (numero != atual + 1) {
            r.mensagem = QStringLiteral("O arquivo %1 já foi importado").arg(nome);
            return r;
        }
        for (int i = 1; i < linhas.size(); ++i) {
            const QString& l = linhas[i];
            try {
                // at(0) needs a line that is not empty, which the check pass has ensured.
                switch (l.at(0).unicode()) {
                case 'I':
                case 'A': EdLv(conexao, l, data); break;
                case 'F': gravaFornecedor(conexao, l); break;
                case 'T': gravaTipo(conexao, l); break;
                default: break;
                }
            } catch (const std::exception& e) {
                // The line number is added and the exception passed on to the outer handler, so
                // one bad line keeps the commit from being reached. The text travels as UTF-8
                // because the handler reads what() back as UTF-8.
                throw std::runtime_error(
                    QStringLiteral("Linha %1: %2").arg(i + 1).arg(QString::fromUtf8(e.what())).toUtf8().toStdString());
            }
            if (progresso)
                progresso(status, i + 1, int(linhas.size()));
        }
        // Brings nvbatual to this file's number in the same commit as the rows: after file 42 it
        // holds 42, so the same file is then refused and 43 is the next one taken.
        conexao.exec(QStringLiteral("update empresa set nvbatual=coalesce(nvbatual, 0)+1 where filial=?"), {filial});
        t.commit();
    } catch (const std::exception& e) {
        r.mensagem = QStringLiteral("Ocorreram problemas na atualização do arquivo\rEntre em contato com o suporte técnico")
                     + QStringLiteral("\r") + QString::fromUtf8(e.what());
        return r;
    }
    // The company table of the data module shown again, when the step ran on its connection.
    if (core::DM && &core::DM->connection() == &conexao && core::DM->Empr.active()) {
        core::DM->Empr.refresh();
        // Puts the table back on the current branch's row after the refresh.
        core::DM->Empr.locate(QStringLiteral("FILIAL"), filial);
    }
    r.ok = true;
    // The header line is not counted among the imported lines.
    r.linhas = int(linhas.size()) - 1;
    return r;
}

} // namespace nvx::exchange::catalog_data
