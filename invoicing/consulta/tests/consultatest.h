/*
 * Prepares a small database and replaces the print and mail services, so that the consult and the
 * viewer can be tested without printer or mail. Each recorder adds one line of text to chamadas_,
 * and a test compares those lines with the calls it expects. The services and vModImp are shared
 * state outside the fixture, so SetUp keeps their former values and TearDown restores them.
 * Derived fixtures call this SetUp first and add their own orders and notes.
 */
#pragma once
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "invoicing/cancellation/servicosnfecancelamento.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The branch with its NF-e folder, a customer with two e-mail columns, a carrier,
// and the issuing service's print and mail routines stood in by recorders.
class ConsultaTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        ASSERT_TRUE(pasta_.isValid());
        // The branch's NF-e folder is this test's temporary one, so files created through pasta()
        // are where the branch looks for them and disappear with the fixture.
        exec(QStringLiteral("insert into empresa (filial, nome, dirnfe, vlnf, ordemped, estado) values"
                            " ('001', 'Livraria Norvane', ?, 'N', 'E', 'SP')"),
             {pasta_.path()});
        exec(QStringLiteral("insert into base (codigo) values ('NV')"));
        // The general address is filled for both parties, while emailnfe is an empty string for
        // C00001 and null for F00001, so both kinds of missing value are present. The contact '
        // Ana ' carries blanks on both sides.
        exec(nvx::u8("insert into cliforn (codigo, tipo, nome, endereco, num, complemento, cep, cidade, estado, contato,"
                     " cgc, email, emailnfe, fj) values ('C00001', 'C', 'Colégio Monte Azul', 'Rua das Acácias', '120',"
                     " 'Sala 3', '01001-000', 'São Paulo', 'SP', ' Ana ', '98.765.432/0001-10', 'geral@monte.br', '', 'J'),"
                     " ('F00001', 'F', 'Editora Atica', 'Rua Barao', '1', '', '01002-000', 'Sao Paulo', 'SP', 'Rui',"
                     " '61.000.000/0001-10', 'atica@ed.br', null, 'J')"));
        exec(QStringLiteral("insert into transp (codigo, nome, email) values ('T01', 'Transportes Agil', 'frete@agil.br')"));
        // Opened after the inserts, so that the datasets hold the rows above.
        dm_->AbreTabelasAuxiliares();
        dm_->Empr.open();
        dm_->Base.open();
        // Must be copied before the first recorder is assigned; a later copy would keep the
        // recorders themselves.
        antes_ = nvx::invoicing::servicosNFeCancelamento();
        auto& s = nvx::invoicing::servicosNFeCancelamento();
        s.ImprimirNFe = [this](const QString& tpnf, const QString& xml, bool cancelada) {
            chamadas_ << QStringLiteral("ImprimirNFe %1 %2 %3").arg(tpnf, xml, cancelada ? "cancelada" : "normal");
            return true;
        };
        // The third argument is put in brackets so that an empty one still shows, as [].
        s.ImprimirSAT = [this](const QString& xml, const QString& op, const QString& canc) {
            chamadas_ << QStringLiteral("ImprimirSAT %1 %2 [%3]").arg(xml, op, canc);
            return satImprime_;
        };
        s.EnviarEmail = [this](const QString& tpnf, const QString& xml, const QString& email, const QString& nf,
                               const QString& serie, const QString& transp, const QString& nome, const QString& fj) {
            // Joined with bars, so an empty argument keeps its place: a missing carrier shows as
            // two bars in a row and does not shift the fields after it.
            chamadas_ << QStringList{QStringLiteral("EnviarEmail"), tpnf, xml, email, nf, serie, transp, nome, fj}.join(
                QLatin1Char('|'));
            return true;
        };
        modImp_ = nvx::core::principal().vModImp;
    }
    void TearDown() override
    {
        nvx::core::principal().vModImp = modImp_;
        // The recorders capture this fixture, so they have to leave the shared services before it
        // is destroyed.
        nvx::invoicing::servicosNFeCancelamento() = antes_;
        SistemaTest::TearDown();
    }

    // One line of the item buffer.
    void item(const char* nbook, const char* isbn, const char* titulo, int qtde, double prlista, double desconto,
              double valor)
    {
        // Appends to the buffer directly and not to a table, as a screen does before it opens the
        // viewer. The title is read as UTF-8, the other texts as Latin-1, so only the title may
        // hold accents.
        nvx::db::DataSet& a = dm_->AuxPed;
        a.append();
        a[QStringLiteral("NBOOK")] = QString::fromLatin1(nbook);
        a[QStringLiteral("ISBN")] = QString::fromLatin1(isbn);
        a[QStringLiteral("TITULO")] = nvx::u8(titulo);
        a[QStringLiteral("QTDE")] = qtde;
        a[QStringLiteral("PRLISTA")] = prlista;
        a[QStringLiteral("DESCONTO")] = desconto;
        a[QStringLiteral("VALOR")] = valor;
        a[QStringLiteral("ST")] = QStringLiteral("A");
        a.post();
    }
    // A stored document of the branch for C00001.
    void nota(int nped, int nf, const char* tpnf, const char* serie, const QDate& emissao, const QVariant& xml,
              bool nossa = true, const char* cliforn = "C00001")
    {
        // Branch, party kind, direction, status 0 and nature are fixed; a test that needs others
        // updates the row afterwards. The xml is a QVariant so that it can also be null.
        exec(QStringLiteral("insert into nfiscal (nped, nf, tpnf, serie, filial, cliforn, tipocf, es, nossanf, dtemissao,"
                            " xml, statusnf, natop) values (?, ?, ?, ?, '001', ?, 'CL', 'S', ?, ?, ?, 0, 'VENDA')"),
             {nped, nf, QString::fromLatin1(tpnf), QString::fromLatin1(serie), QString::fromLatin1(cliforn), nossa,
              emissao, xml});
    }
    QString pasta(const QString& relativo) const { return pasta_.filePath(relativo); }

    QTemporaryDir pasta_;
    QStringList chamadas_;
    // What the SAT recorder answers; set to false, it plays a print that failed.
    bool satImprime_ = true;

private:
    nvx::invoicing::ServicosNFeCancelamento antes_;
    QString modImp_;
};
