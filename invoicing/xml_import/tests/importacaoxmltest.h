#pragma once
// The base of the import tests: a small catalog (a book found by its 978 EAN, a
// notebook whose type lacks its entry CSTs, two registrations of one EAN, a book of the
// supplier's own code), the supplier F01, a document made by the test whose items the
// buffer's lines index, and the message-box script.
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "documentonfe.h"
#include "fiscal/nfe_model/tnfe.h"
#include "platform/testing/scriptedui.h"

namespace nvx::invoicing::teste {

class ImportacaoXMLTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("insert into tipo_produto (codigo, nome, classfisc, un, cstipie, cstpise, cstcofinse) values"
                            " ('L', 'LIVRO', '49019900', 'UN', '03', '50', '50'), ('C', 'CADERNO', '48202000', 'PC',"
                            " null, '50', '50')"));
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn, estado, fj) values"
                            " ('F01', 'F', 'DISTRIBUIDORA', 'DISTR', 'SP', 'J'), ('F02', 'F', 'OUTRA', 'OUTRA', 'SP', 'J')"));
        struct Livro {
            const char *nbook, *isbn1, *supplier, *nsuppl, *tpprod, *title, *author, *ano, *statcd;
            double prcusto;
        };
        const Livro livros[] = {
            {"000010", "9788535902778", "F01", "", "L", "DOM CASMURRO", "ASSIS", "2001", "", 0},
            {"000020", "7891234567895", "F01", "", "L", "AGENDA AZUL", "", "2001", "X", 3},
            {"000030", "7891234567895", "F02", "", "L", "AGENDA VERDE", "", "2001", "", 3},
            {"000040", "", "F01", "123", "L", "LIVRO DO FORNECEDOR", "", "2001", "", 4},
            {"000050", "9788535900019", "F01", "", "C", "CADERNO", "", "2001", "", 2},
            {"123456", "8535902775", "F02", "", "L", "MEMORIAS POSTUMAS DE BRAS CUBAS", "MACHADO", "2001", "", 5},
            {"000060", "9788500000001", "F02", "", "L", "100% GUERRA E PAZ", "TOLSTOI", "2001", "", 6},
        };
        for (const Livro& l : livros)
            exec(QStringLiteral("insert into livros (nbook, isbn1, supplier, publisher, nsuppl, tpprod, title, author,"
                                " ano, statcd, ativo, prcusto, list, sellpr) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {QString::fromLatin1(l.nbook), QString::fromLatin1(l.isbn1), QString::fromLatin1(l.supplier),
                  QString::fromLatin1(l.supplier), *l.nsuppl ? QVariant(QString::fromLatin1(l.nsuppl)) : QVariant(),
                  QString::fromLatin1(l.tpprod), QString::fromLatin1(l.title), QString::fromLatin1(l.author),
                  QString::fromLatin1(l.ano), *l.statcd ? QVariant(QString::fromLatin1(l.statcd)) : QVariant(), true,
                  l.prcusto, 10.0, 10.0});
        nfe::teste::PreencherNFe(nota_);
        nota_.Det.Clear();
        dm_->AuxPed.close();
        dm_->AuxPed.open();
    }

    // An XML item and its buffer line as the reading leaves it: `qtde` at `preco`,
    // with the product (empty, "DUPLIC" or a code), the sender's code and CFOP.
    void Linha(const char* nbook, int qtde, double preco, const char* isbn = "", const char* usuario = "",
               const char* cfop = "5102", double desconto = 0)
    {
        nfe::TDetCollectionItem& d = nfe::teste::AdicionarItem(nota_, nota_.Det.Count() + 1);
        d.Prod.xProd = QStringLiteral("ITEM %1 DO XML").arg(nota_.Det.Count());
        d.Prod.qCom = Currency::fromDouble(qtde);
        d.Prod.vUnCom = preco;
        d.Prod.vProd = Currency::fromDouble(qtde * preco);
        d.Prod.vDesc = Currency::fromDouble(desconto);
        d.infAdProd = QStringLiteral("CAIXA COM 12");
        db::MemDataSet& ap = dm_->AuxPed;
        ap.append();
        ap[QStringLiteral("NLINHA")] = nota_.Det.Count() - 1;
        ap[QStringLiteral("NBOOK")] = QString::fromLatin1(nbook);
        ap[QStringLiteral("ISBN")] = QString::fromLatin1(isbn);
        ap[QStringLiteral("TITULO")] = d.Prod.xProd;
        ap[QStringLiteral("USUARIO")] = QString::fromLatin1(usuario);
        ap[QStringLiteral("QTDE")] = qtde;
        ap[QStringLiteral("QTDE_XML")] = qtde;
        ap[QStringLiteral("PRLISTA")] = preco;
        ap[QStringLiteral("PRUNIT")] = preco - (qtde ? desconto / qtde : 0);
        ap[QStringLiteral("PRCUSTO")] = preco / 2;
        ap[QStringLiteral("VALOR")] = qtde * preco - desconto;
        ap[QStringLiteral("CFOP")] = QString::fromLatin1(cfop);
        ap[QStringLiteral("ST")] = QStringLiteral("I");
        ap[QStringLiteral("NREGANT")] = 0;
        ap[QStringLiteral("NREG")] = 0;
        ap.post();
    }
    // Field `campo` of buffer row `linha` (1-based, in the order of insertion).
    QVariant Campo(int linha, const char* campo)
    {
        db::MemDataSet& ap = dm_->AuxPed;
        ap.setIndexFieldNames(QStringLiteral("NINT"));
        ap.setRecNo(linha);
        return ap[QString::fromLatin1(campo)].value();
    }
    void VaiPara(int linha)
    {
        dm_->AuxPed.setIndexFieldNames(QStringLiteral("NINT"));
        dm_->AuxPed.setRecNo(linha);
    }
    // The company's row with the check of XML items enforced or not.
    void ConferenciaObrigatoria(bool sim)
    {
        exec(QStringLiteral("delete from empresa"));
        exec(QStringLiteral("insert into empresa (filial, impxml) values ('001', ?)"), {sim});
        dm_->Empr.close();
        dm_->Empr.open();
    }

    nfe::TNFe nota_;
    nvx::testing::ScopedUi ui_;
};

} // namespace nvx::invoicing::teste
