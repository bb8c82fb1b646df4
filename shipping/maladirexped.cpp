/*
 * Fills the mailing-label table from the dispatch rows marked "S" in IMP. GeraMalaDir first
 * reopens the target empty, then has consulta walk the rows to gather keys and read the related
 * tables, and walks them again to write the labels through cobranca or endereco. Both walks move
 * the cursor of the caller's dataset and must skip the same rows. What consulta reads depends on
 * the model, so a new use of one of its maps has to be matched there.
 */
#include "shipping/maladirexped.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_dadositens.h"
#include "core/bib/bib_formato.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QHash>
#include <QSet>
#include <functional>

namespace nvx::shipping {

using nvx::core::DM;

namespace {

// A field the dataset lacks reads as empty text, so callers may ask for columns that some sources
// do not have.
QString texto(db::DataSet& ds, const char* campo)
{
    const db::Field* f = ds.findField(QString::fromLatin1(campo));
    return f ? SemControle(f->asString()).trimmed() : QString();
}

// Missing, null and zero all give 0; where the difference matters, nulo has to be asked as well.
qint64 inteiro(db::DataSet& ds, const char* campo)
{
    const db::Field* f = ds.findField(QString::fromLatin1(campo));
    return f && !f->isNull() ? f->value().toLongLong() : 0;
}

bool nulo(db::DataSet& ds, const char* campo)
{
    const db::Field* f = ds.findField(QString::fromLatin1(campo));
    return !f || f->isNull();
}

// Code and name of a whole code table.
QHash<QString, QString> nomes(const char* tabela)
{
    // `tabela` is placed in the SQL text itself, so it must be a fixed name, as in consulta. Codes
    // are trimmed to match the values that texto returns.
    QHash<QString, QString> r;
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select CODIGO, NOME from %1").arg(QLatin1String(tabela)));
    q.open();
    for (; !q.eof(); q.next())
        r.insert(q.field(0).asString().trimmed(), SemControle(q.field(1).asString()).trimmed());
    return r;
}

// A delivery address. consulta fills it by position, so swapping two text fields would put values
// in the wrong ones without a compile error. temPais tells a null country from code 0.
struct Entrega {
    QString contato, ende, nume, comple, bairro, cidade, uf, cep;
    qint64 pais = 0;
    bool temPais = false;
};

// The invoices of one order: how many there are and the latest issue date. GeraMalaDir uses the
// date when the count is exactly 1. This one is filled by position as well.
struct Nota {
    int linhas = 0;
    QDate emissao;
};

// What the batch reads once: every table the rows of the buffer refer to.
struct Consultas {
    QHash<QString, QString> transportadoras, vendedores, paises;
    QHash<qint64, Entrega> entregas;
    QHash<qint64, Nota> notas;                 // by order number
    QHash<QString, QString> alunos;            // "party|nreg": the student text
    QHash<QString, QStringList> receber;       // party: the open receivables' pieces
};

// The party is part of the key, so a student number is found just when the student belongs to the
// party of the row.
QString chaveAluno(const QString& cliente, qint64 nreg)
{
    return cliente + QLatin1Char('|') + QString::number(nreg);
}

Consultas consulta(db::DataSet& ctr, int modelo)
{
    Consultas c;
    QList<QVariant> entregas, pedidos, alunos, partes;
    QSet<qint64> vistosE, vistosA;
    QSet<QString> vistosP;
    for (ctr.first(); !ctr.eof(); ctr.next()) {
        if (texto(ctr, "IMP") != QLatin1String("S"))
            continue;
        if (!nulo(ctr, "ENTREGA") && !vistosE.contains(inteiro(ctr, "ENTREGA"))) {
            vistosE.insert(inteiro(ctr, "ENTREGA"));
            entregas << inteiro(ctr, "ENTREGA");
        }
        // Repeated orders do no harm here: notas is filled by insert, which replaces an entry
        // instead of adding to it.
        pedidos << inteiro(ctr, "NPED");
        if (inteiro(ctr, "ALUNO") > 0 && !vistosA.contains(inteiro(ctr, "ALUNO"))) {
            vistosA.insert(inteiro(ctr, "ALUNO"));
            alunos << inteiro(ctr, "ALUNO");
        }
        const QString parte = texto(ctr, "CODIGO");
        // Receivables are appended per party, so a party listed twice could collect its pieces
        // twice if the keys fell into different statements.
        if (!vistosP.contains(parte)) {
            vistosP.insert(parte);
            partes << parte;
        }
    }
    // The collection label uses salespeople and receivables and nothing else from here, so the
    // other maps stay empty.
    if (modelo == kPimacoA4262) {
        c.vendedores = nomes("VENDEDOR");
        // Rows come in DTPGTO order within each party, so the first three pieces that cobranca
        // takes are the earliest.
        Bib::LeEmLotes(QStringLiteral("select CLIFORN, DTPGTO, VLPGTO from MOVFIN where CLIFORN in (%1) and BAIXA = 'N' "
                               "and FPG in ('RR', 'BR') order by CLIFORN, DTPGTO, NREG"),
                partes, [&](db::DataSet& q) {
                    c.receber[q.field(0).asString().trimmed()]
                        << formatShortDate(q.field(1).asDate()) + QStringLiteral("  ")
                               + Bib::FormataNumero("###,##0.00", q.field(2).asFloat()) + QStringLiteral("  ");
                });
        return c;
    }
    c.transportadoras = nomes("TRANSP");
    c.paises = nomes("PAISES");
    Bib::LeEmLotes(QStringLiteral("select * from ENTREGA where NREG in (%1)"), entregas, [&](db::DataSet& q) {
        Entrega e{texto(q, "CONTATOE"), texto(q, "ENDE"), texto(q, "NUME"), texto(q, "COMPLE"), texto(q, "BAIRROE"),
                  texto(q, "CIDE"), texto(q, "UFE"), texto(q, "CEPE"), inteiro(q, "PAISE"), !nulo(q, "PAISE")};
        c.entregas.insert(inteiro(q, "NREG"), e);
    });
    if (modelo == kMinuta || modelo == kRelTransportadora)
        Bib::LeEmLotes(QStringLiteral("select NPED, count(*), max(DTEMISSAO) from NFISCAL where NPED in (%1) group by NPED"),
                pedidos, [&](db::DataSet& q) {
                    c.notas.insert(q.field(0).value().toLongLong(), {q.field(1).asInteger(), q.field(2).asDate()});
                });
    if (modelo == kArgoxPlus || modelo == kArgoxPlusEscolar) {
        struct Aluno {
            QString codigo, nome, escola, serie;
            qint64 nreg;
        };
        // Two reads are needed: the school codes are known once the students have been read, so
        // the label text is put together afterwards. A school that is not found leaves its part
        // empty, as in "Nome /  / 5".
        QList<Aluno> lidos;
        QList<QVariant> escolas;
        Bib::LeEmLotes(QStringLiteral("select NREG, CODIGO, NOME, ESCOLA, SERIE from ALUNOS where NREG in (%1)"), alunos,
                [&](db::DataSet& q) {
                    lidos << Aluno{texto(q, "CODIGO"), texto(q, "NOME"), texto(q, "ESCOLA"), texto(q, "SERIE"),
                                   inteiro(q, "NREG")};
                    escolas << texto(q, "ESCOLA");
                });
        QHash<QString, QString> nomesEscolas;
        Bib::LeEmLotes(QStringLiteral("select CODIGO, NOME from CLIFORN where TIPO = 'C' and CODIGO in (%1)"), escolas,
                [&](db::DataSet& q) { nomesEscolas.insert(texto(q, "CODIGO"), texto(q, "NOME")); });
        for (const Aluno& a : lidos)
            c.alunos.insert(chaveAluno(a.codigo, a.nreg), a.nome + QStringLiteral(" / ") + nomesEscolas.value(a.escola)
                                                               + QStringLiteral(" / ") + a.serie);
    }
    return c;
}

void poe(db::DataSet& m, const char* campo, const QVariant& valor)
{
    m[QString::fromLatin1(campo)].setValue(valor);
}

void poe(db::DataSet& m, const char* campo, const QString& valor)
{
    m[QString::fromLatin1(campo)].setValue(valor);
}

// The collection label: salesperson, party, job title, open receivables, company.
void cobranca(db::DataSet& ctr, const Consultas& c, const Remetente& empresa, db::DataSet& m)
{
    // Columns are reused for this label: ENDERECO holds the salesperson, PAIS the job title and
    // CIDADE the company with its phone.
    const QString parte = texto(ctr, "CODIGO");
    poe(m, "ENDERECO", c.vendedores.value(texto(ctr, "VENDEDOR")));
    poe(m, "NOME", texto(ctr, "NOME"));
    poe(m, "CODIGO", parte);
    poe(m, "PAIS", texto(ctr, "CARGO"));
    const QStringList contas = c.receber.value(parte);
    // Of five pieces, three go to BAIRRO and two to ASSIN; with one to three, ASSIN is set to
    // empty text.
    if (!contas.isEmpty()) {
        poe(m, "BAIRRO", QStringLiteral("PAGAR: ") + contas.mid(0, 3).join(QString()));
        poe(m, "ASSIN", contas.mid(3).join(QString()));
    }
    poe(m, "CIDADE", empresa.nome + QStringLiteral("  Tel: ") + empresa.telefone);
}

// Addressee, address, phone, weight, invoice, carrier and numbers of one label.
void endereco(db::DataSet& ctr, int modelo, bool clientes, const Consultas& c, db::DataSet& m)
{
    poe(m, "CODIGO", texto(ctr, "CODIGO"));
    const QString razao = texto(ctr, "RAZSOCIAL");
    poe(m, "NOME", razao.isEmpty() ? texto(ctr, "NOME") : razao);
    QString ende, nume, comple, bairro, cidade, uf, cep;
    qint64 pais = 0;
    bool temPais = false;
    // cend() stands for no delivery address: it results from a null ENTREGA and also from a number
    // not found in the table. Both fall back to the party's own address.
    const auto e = nulo(ctr, "ENTREGA") ? c.entregas.cend() : c.entregas.constFind(inteiro(ctr, "ENTREGA"));
    if (e != c.entregas.cend()) {
        poe(m, "NOME", e->contato);
        ende = e->ende, nume = e->nume, comple = e->comple, bairro = e->bairro;
        cidade = e->cidade, uf = e->uf, cep = e->cep, pais = e->pais, temPais = e->temPais;
    } else {
        ende = texto(ctr, "ENDERECO"), nume = texto(ctr, "NUM"), comple = texto(ctr, "COMPLEMENTO");
        bairro = texto(ctr, "BAIRRO"), cidade = texto(ctr, "CIDADE"), uf = texto(ctr, "ESTADO");
        cep = texto(ctr, "CEP"), pais = inteiro(ctr, "PAIS"), temPais = !nulo(ctr, "PAIS");
    }
    // This model moves the complement to the district line. "Rua A", "10", "Sala 2" and "Centro"
    // give "Rua A 10" and "Sala 2 - Centro"; elsewhere they give "Rua A 10 Sala 2" and "Centro".
    if (!comple.isEmpty() && modelo == kArgoxOS214TT) {
        poe(m, "ENDERECO", QString(ende + QLatin1Char(' ') + nume).trimmed());
        poe(m, "BAIRRO", comple + QStringLiteral(" - ") + bairro);
    } else {
        poe(m, "ENDERECO", QString(ende + QLatin1Char(' ') + nume + QLatin1Char(' ') + comple).trimmed());
        poe(m, "BAIRRO", bairro);
    }
    poe(m, "CIDADE", cidade);
    poe(m, "ESTADO", uf);
    poe(m, "CEP", cep);
    if (temPais)
        poe(m, "PAIS", c.paises.value(QString::number(pais)));
    poe(m, "CONTATO", texto(ctr, "CONTATO"));
    poe(m, "TEL", texto(ctr, clientes ? "TELRES" : "TELCOM"));
    poe(m, "VALOR", ctr[QStringLiteral("VLPED")].asFloat());
    if (!nulo(ctr, "PESO"))
        poe(m, "PESO", texto(ctr, "PESO"));
    else if (!nulo(ctr, "PLIQ"))
        poe(m, "PESO", texto(ctr, "PLIQ"));
    if (inteiro(ctr, "NF") > 0)
        poe(m, "NF", QString::number(inteiro(ctr, "NF")));
    // A carrier code that is not in the table leaves ASSIN unset.
    const QString transp = texto(ctr, "TRANSP");
    if (!transp.isEmpty() && c.transportadoras.contains(transp))
        poe(m, "ASSIN", c.transportadoras.value(transp));
    // NSITE replaces NPED on the label when it is above zero; the order list that GeraMalaDir
    // returns still carries NPED.
    poe(m, "NPED", inteiro(ctr, "NSITE") > 0 ? inteiro(ctr, "NSITE") : inteiro(ctr, "NPED"));
    poe(m, "CNPJ", Bib::FormataCNPJCPF(texto(ctr, "CGC")));
    if (!nulo(ctr, "RASTREAMENTO"))
        poe(m, "RASTREAMENTO", Bib::FormataCNPJCPF(texto(ctr, "RASTREAMENTO")));
}

} // namespace

QString SemControle(const QString& texto)
{
    // One blank for each character keeps the length: a CR LF pair becomes two blanks.
    QString r = texto;
    for (QChar& ch : r)
        if (ch.unicode() < 32)
            ch = QLatin1Char(' ');
    return r;
}

Remetente RemetenteEmpresa()
{
    db::Table& e = DM->Empr;
    // The table is shared through DM: it is left open, and its current record may change.
    if (!e.active())
        e.open();
    // Searches when the current record belongs to another branch; if the wanted branch is not
    // found, the first record serves.
    if (e.isEmpty() || (e[QStringLiteral("FILIAL")].asString() != nvx::core::principal().vFilial
                        && !e.locate(QStringLiteral("FILIAL"), nvx::core::principal().vFilial)))
        e.first();
    Remetente r;
    if (e.isEmpty())
        return r;
    const auto t = [&](const char* c) { return texto(e, c); };
    r.nome = t("NOME");
    r.endereco = t("ENDERECO") + QLatin1Char(' ') + t("NUM") + QLatin1Char(' ') + t("COMPLEMENTO");
    r.cep = t("CEP");
    r.cidade = t("CIDADE");
    r.estado = t("ESTADO");
    r.cepCidUf = r.cep + QStringLiteral("  ") + r.cidade + QStringLiteral(" - ") + r.estado;
    r.telefone = t("TELRES");
    return r;
}

void AbreMalaDir(db::Query& malaDir)
{
    malaDir.close();
    malaDir.setFiltered(false);
    // No row meets the condition, so the query opens empty but with the columns of maladir.
    malaDir.setSql(QStringLiteral("select * from maladir where 1=0"));
    malaDir.setCachedUpdates(true);
    malaDir.open();
}

MalaDirGerada GeraMalaDir(db::DataSet& ctr, int modelo, bool clientes, db::Query& malaDir)
{
    MalaDirGerada g;
    AbreMalaDir(malaDir);
    const Consultas c = consulta(ctr, modelo);
    const Remetente empresa = modelo == kPimacoA4262 ? RemetenteEmpresa() : Remetente{};
    const bool porPedido = modelo == kMinuta || modelo == kRelTransportadora;
    for (ctr.first(); !ctr.eof(); ctr.next()) {
        if (texto(ctr, "IMP") != QLatin1String("S"))
            continue;
        // A missing, zero or negative box count still yields one label.
        const int volumes = std::max<int>(1, int(inteiro(ctr, "QTCOMPL")));
        const qint64 nped = inteiro(ctr, "NPED");
        const qint64 aluno = inteiro(ctr, "ALUNO");
        const QString textoAluno = aluno > 0 ? c.alunos.value(chaveAluno(texto(ctr, "CODIGO"), aluno)) : QString();
        // With 3 boxes, the per-order models get one row with "3" in CAIXA, and the other address
        // labels three rows, "Caixa: 1/3" to "Caixa: 3/3".
        const int linhas = porPedido ? 1 : volumes;
        for (int i = 1; i <= linhas; ++i) {
            malaDir.append();
            if (modelo == kPimacoA4262) {
                cobranca(ctr, c, empresa, malaDir);
            } else {
                endereco(ctr, modelo, clientes, c, malaDir);
                if (porPedido) {
                    poe(malaDir, "CAIXA", QString::number(volumes));
                    const Nota n = c.notas.value(nped);
                    // Has to follow endereco, because the issue date overwrites the country in
                    // PAIS. An order with several invoices keeps the country, as a single date
                    // could not stand for them.
                    if (inteiro(ctr, "NF") > 0 && n.linhas == 1)
                        poe(malaDir, "PAIS", formatShortDate(n.emissao));
                    g.volumes += volumes;
                } else {
                    poe(malaDir, "CAIXA",
                        QStringLiteral("Caixa: %1/%2").arg(i).arg(volumes));
                }
            }
            malaDir.post();
            // One entry for each row posted, so the same index in both lists belongs to the same
            // label.
            g.pedidos << nped;
            g.alunos << textoAluno;
        }
    }
    ctr.first();
    return g;
}

} // namespace nvx::shipping
