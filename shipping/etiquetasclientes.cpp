#include "shipping/etiquetasclientes.h"
#include "core/bib/bib_saidalinhas.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/forwardreader.h"
#include "platform/sheet/escritorxlsx.h"
#include "platform/sheet/gravaplanilha.h"
#include "shipping/maladirexped.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <functional>
#include <map>

namespace nvx::shipping {

namespace {

struct Endereco {
    QString nome, endereco, bairro, cepCidade;
};

QList<Endereco> enderecos(db::DataSet& m)
{
    QList<Endereco> r;
    const auto c = [&](const char* n) { return SemControle(m[QString::fromLatin1(n)].asString()); };
    for (m.first(); !m.eof(); m.next())
        r << Endereco{c("NOME"), c("ENDERECO"), c("BAIRRO"),
                      c("CEP") + QStringLiteral("  ") + c("CIDADE").trimmed() + QStringLiteral("  ") + c("ESTADO")};
    m.first();
    return r;
}

// The left label's text filled to the right label's column, then the right one's.
QString duasColunas(const QString& esquerda, const QString* direita)
{
    return direita ? esquerda.leftJustified(54) + *direita : esquerda;
}

const char* const kCamposMala[] = {"NOME", "ENDERECO", "BAIRRO", "CIDADE", "ESTADO", "CEP", "CONTATO"};
const char* const kTitulosMala[] = {"EMAIL", "CONTATO", "TEL1", "TEL2", "TEL3", "CELULAR", "DT_NASC", "ULT_VENDA"};

} // namespace

QList<LinhaMatricial> LinhasClientes(db::DataSet& malaDir, int modelo)
{
    const QList<Endereco> e = enderecos(malaDir);
    QList<LinhaMatricial> r;
    if (modelo == 0) {
        for (int k = 0; k < e.size(); ++k) {
            const int b = 6 * k;
            r << LinhaMatricial{b + 2, QStringLiteral("  ") + e[k].nome.left(50)}
              << LinhaMatricial{b + 3, QStringLiteral("  ") + e[k].endereco.left(50) + QLatin1Char(' ') + e[k].bairro}
              << LinhaMatricial{b + 4, QStringLiteral("  ") + e[k].cepCidade};
        }
    } else if (modelo == 1) {
        for (int p = 0; 2 * p < e.size(); ++p) {
            const Endereco& a = e[2 * p];
            const Endereco* d = 2 * p + 1 < e.size() ? &e[2 * p + 1] : nullptr;
            const int b = 6 * p;
            const QString nome = d ? d->nome.left(50) : QString(), end = d ? d->endereco.left(50) : QString(),
                          bairro = d ? d->bairro.left(50) : QString(), cep = d ? d->cepCidade : QString();
            const QString m = QStringLiteral("   ");
            r << LinhaMatricial{b + 1, QStringLiteral(" ")}
              << LinhaMatricial{b + 2, duasColunas(m + a.nome.left(50), d ? &nome : nullptr)}
              << LinhaMatricial{b + 3, duasColunas(m + a.endereco.left(50), d ? &end : nullptr)}
              << LinhaMatricial{b + 4, duasColunas(m + a.bairro.left(50), d ? &bairro : nullptr)}
              << LinhaMatricial{b + 5, duasColunas(m + a.cepCidade, d ? &cep : nullptr)};
        }
    }
    return r;
}

bool ImprimeClientes(db::DataSet& malaDir, int modelo, const QString& impressora)
{
    return ImprimeLinhas(impressora, QStringLiteral("\x1bM"), LinhasClientes(malaDir, modelo));
}

namespace {

// What the statement gives for one code of the list: its place in the list and,
// when a customer has that code, the customer's code and data.
struct ClienteLido {
    qint64 posicao = 0;
    bool achado = false;
    QString codigo;
    DadosCliente dados;
};

// A customer's data for each code of `codigos`, in the list's order, read on a
// thread of its own while `lido` runs on this one: each place of the list once (a
// code repeated is read again, a code without a customer comes not found), none kept
// beyond a few batches; `lido` runs no statement on the connection. Every code goes in one bound
// parameter, a JSON array of texts, so one statement reads them all whatever their
// number; each row carries its place in the list. PostgreSQL gives the rows in the
// list's order by the array's ordinal (the outer loop of the join, no sort). SQLite
// would sort the whole result before its first row for the same clause, so it is
// left out there and the rows come in the order it reads the array; one met ahead
// of its place waits here for it, so the order holds on any plan.
void leClientesEmOrdem(const QStringList& codigos, const std::function<void(qint64 posicao, const ClienteLido&)>& lido)
{
    if (codigos.isEmpty())
        return;
    QJsonArray lista;
    for (const QString& c : codigos)
        lista.append(c);
    db::Connection& c = core::DM->connection();
    const bool pg = c.dialect().isPostgres();
    const QString sql =
        QStringLiteral("select %1, cf.codigo, cf.contato, cf.telres, cf.telcom, cf.tel2, cf.celular, cf.dtnasc, "
                       "(select max(v.dtped) from ctr v where v.cliforn = cf.codigo and v.tipo = 'C' "
                       "and v.op in ('2', 'L', 'N', 'I') and v.bx is null) from %2 "
                       "left join cliforn cf on cf.tipo = 'C' and cf.codigo = j.value%3")
            .arg(pg ? QStringLiteral("j.n - 1") : QStringLiteral("j.key"),
                 pg ? QStringLiteral("json_array_elements_text(cast(:codigos as json)) with ordinality as j(value, n)")
                    : QStringLiteral("json_each(:codigos) j"),
                 pg ? QStringLiteral(" order by j.n") : QString());
    const auto texto = [](const db::ForwardRow& r, int i) { return r.isNull(i) ? QString() : r.text(i); };
    qint64 proxima = 0;
    std::map<qint64, ClienteLido> adiantados;
    db::readForwardAhead<ClienteLido>(
        c, sql, db::paramsInOrder(sql, {{QStringLiteral("codigos"), QString::fromUtf8(QJsonDocument(lista).toJson(QJsonDocument::Compact))}}),
        [&texto](const db::ForwardRow& r, ClienteLido& l) {
            l.posicao = r.integer(0);
            l.achado = !r.isNull(1);
            l.codigo = texto(r, 1);
            l.dados = DadosCliente{texto(r, 2), texto(r, 3), texto(r, 4), texto(r, 5), texto(r, 6), r.date(7), r.date(8)};
        },
        [&](const ClienteLido& l) {
            if (l.posicao != proxima) {
                adiantados.emplace(l.posicao, l);
                return;
            }
            lido(proxima++, l);
            for (auto a = adiantados.begin(); a != adiantados.end() && a->first == proxima; a = adiantados.erase(a))
                lido(proxima++, a->second);
        });
}

} // namespace

QHash<QString, DadosCliente> LeDadosClientes(const QStringList& codigos)
{
    QHash<QString, DadosCliente> r;
    r.reserve(codigos.size());
    leClientesEmOrdem(codigos, [&](qint64, const ClienteLido& l) {
        if (l.achado)
            r.insert(l.codigo.trimmed(), l.dados);
    });
    return r;
}

bool GravaPlanilhaClientes(db::DataSet& malaDir, bool ultVenda, const QString& caminho)
{
    const db::Field& codigo = malaDir[QStringLiteral("CODIGO")];
    const db::Field& assin = malaDir[QStringLiteral("ASSIN")];
    std::vector<const db::Field*> campos; // the buffer's columns; null where the customer's contact goes
    for (const char* c : kCamposMala)
        campos.push_back(qstrcmp(c, "CONTATO") == 0 ? nullptr : &malaDir[QString::fromLatin1(c)]);
    QStringList codigos;
    for (malaDir.first(); !malaDir.eof(); malaDir.next())
        codigos << codigo.asString().trimmed();
    const int colunas = ultVenda ? 15 : 14;
    const bool ok = sheet::GravaPlanilha(caminho, [&](sheet::EscritorXlsx& x) {
        Bib::CelulasMedidas celulas(x, colunas);
        int c = 0;
        for (const char* t : kCamposMala)
            celulas.escreve(0, c++, QString::fromLatin1(t));
        for (int i = 0; i < colunas - 7; ++i)
            celulas.escreve(0, c++, QString::fromLatin1(kTitulosMala[i]));
        // Each buffer row as its customer's data comes, in the buffer's order; a code
        // without a customer leaves the customer's cells empty.
        malaDir.first();
        const DadosCliente vazio;
        leClientesEmOrdem(codigos, [&](qint64 posicao, const ClienteLido& l) {
            const DadosCliente& d = l.achado ? l.dados : vazio;
            const int linha = int(posicao) + 1;
            c = 0;
            for (const db::Field* f : campos)
                celulas.escreve(linha, c++, f ? f->asString() : d.contato);
            celulas.escreve(linha, c++, assin.asString());
            for (const QString* t : {&d.contato, &d.telres, &d.telcom, &d.tel2, &d.celular})
                celulas.escreve(linha, c++, *t);
            celulas.escreve(linha, c++, d.dtnasc.isValid() ? QVariant(d.dtnasc) : QVariant());
            if (ultVenda)
                celulas.escreve(linha, c++, d.ultVenda.isValid() ? QVariant(d.ultVenda) : QVariant());
            malaDir.next();
        });
        celulas.aplicaLarguras();
        return true;
    });
    malaDir.first();
    return ok;
}

} // namespace nvx::shipping
