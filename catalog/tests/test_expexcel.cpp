/*
 * Checks the export of products to a spreadsheet, both through its screen, TFrmExpExcel, and by
 * calling ExportacaoProdutos directly. The fixture stores four products whose publishers and
 * subject columns are spread so that each filter picks a different set. Each export goes to a file
 * in a temporary folder and is read back with LeitorPlanilha, so the tests compare what was really
 * written. The refusals, the row limit and a list of 40000 products are covered as well.
 */
#include "catalog/exportaprodutos.h"
#include "catalog/tfrmexpexcel.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/sheet/leitorplanilha.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::catalog::ExportacaoProdutos;
using nvx::catalog::TFrmExpExcel;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

class ExpExcelTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        drv::ensureApplication();
        // Only ED0001 has a name on file. ED0002 appears in products but has no CLIFORN row.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES (?,?,?)"),
             {QStringLiteral("ED0001"), QStringLiteral("F"), QStringLiteral("EDITORA UM")});
        for (const char* e : {"HIS", "LIT"})
            exec(QStringLiteral("INSERT INTO ESPEC (CODIGO, NOME) VALUES (?,?)"), {u8(e), u8(e)});
        // The speciality sits in a different subject column from row to row: LIT in the first and
        // the third, HIS in the first and the second. Publisher ED0001 has one product of each, so
        // filtering by both criteria leaves a single row.
        const struct {
            const char *nbook, *isbn, *pub, *s1, *s2, *s3;
            double list;
        } lv[] = {
            {"000001", "0850000001", "ED0001", "LIT", "", "", 12.5},
            {"000002", "9788500000002", "ED0002", "", "", "LIT", 30},
            {"000003", "9788500000003", "ED0001", "HIS", "", "", 0},
            {"000004", "9788500000004", "ED0002", "", "HIS", "", 7},
        };
        for (const auto& l : lv)
            exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, EDITION, ANO, LIST, STATCD, PUBLISHER, "
                                "SUBJ1, SUBJ2, SUBJ3) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {u8(l.nbook), u8(l.isbn), QStringLiteral("ASSIS"), QStringLiteral("DOM CASMURRO"), QStringLiteral("2"),
                  QStringLiteral("1899"), l.list, QStringLiteral("A"), u8(l.pub), u8(l.s1), u8(l.s2), u8(l.s3)});
        // Only the path is set here; the file does not exist until an export writes it, and the
        // folder is deleted together with pasta_.
        arquivo_ = pasta_.filePath(QStringLiteral("produtos.xlsx"));
    }

    // Reads the file back with the title row at index 0. A failed read is reported but does not
    // stop the test, so callers must assert the size before they index the list.
    QList<nvx::sheet::LinhaPlanilha> lidas()
    {
        QList<nvx::sheet::LinhaPlanilha> linhas;
        QString erro;
        EXPECT_TRUE(nvx::sheet::LeitorPlanilha::le(arquivo_, QString(), linhas, &erro)) << erro.toStdString();
        return linhas;
    }

    QTemporaryDir pasta_;
    QString arquivo_;
};

TEST_P(ExpExcelTest, TheScreenRefusesIncompleteCriteriaAndWritesTheChosenProducts)
{
    TFrmExpExcel f;
    struct Caso {
        const char* editora;
        const char* arquivo;
        const char* mensagem;
    };
    // The folder "nao" is never created, so this path has no valid directory.
    const QString semPasta = pasta_.filePath(QStringLiteral("nao/existe.xlsx"));
    // A null file name stands for the path with the missing folder, and ED0009 gets the real path
    // in the loop, because neither is known as a literal. The first case shows that a publisher
    // made of blanks counts as empty.
    const Caso casos[] = {
        {"  ", "x.xlsx", "Selecione pelo menos uma editora ou especialidade."},
        {"ED0001", "", "Selecione um diretório de destino antes de continuar."},
        {"ED0001", nullptr, "Selecione um diretório válido."},
        {"ED0009", "", "Não há produtos com estes critérios."},
    };
    for (const Caso& c : casos) {
        f.EdtEdit->setText(u8(c.editora));
        f.EdArq->setText(c.arquivo ? u8(c.arquivo) : semPasta);
        if (QByteArray(c.editora) == "ED0009")
            f.EdArq->setText(arquivo_);
        ScopedUi ui;
        drv::click(f, QStringLiteral("BtnGravar"));
        EXPECT_EQ(ui.texts(), QStringList{u8(c.mensagem)}) << c.mensagem;
    }
    // None of the refusals may leave a file behind, not even the one that had a valid path.
    EXPECT_FALSE(QFile::exists(arquivo_));

    // A publisher's name shows only for a six-character code.
    for (const char* codigo : {"ED000", "ED00011"}) {
        f.EdtEdit->setText(u8(codigo));
        EXPECT_TRUE(f.LblEditora->text().isEmpty()) << codigo;
    }
    f.EdtEdit->setText(QStringLiteral("ED0001"));
    EXPECT_EQ(f.LblEditora->text(), QStringLiteral("EDITORA UM"));

    // Publisher and speciality: both must hold.
    f.EdtEspec->setCurrentIndex(f.EdtEspec->findData(QStringLiteral("LIT")));
    f.EdArq->setText(arquivo_);
    {
        ScopedUi ui;
        drv::click(f, QStringLiteral("BtnGravar"));
        EXPECT_EQ(ui.texts(), QStringList{u8("Arquivo gerado com sucesso.")});
    }
    const auto linhas = lidas();
    // The titles and one product: 000003 has the right publisher but the other speciality, and
    // 000002 the reverse.
    ASSERT_EQ(linhas.size(), 2);
    const QStringList titulos{"NBOOK", "ISBN", "AUTHOR", "TITLE", "EDITION", "ANO", "LIST", "STATCD"};
    for (int c = 0; c < titulos.size(); ++c)
        EXPECT_EQ(linhas[0].value(c).toString(), titulos[c]);
    EXPECT_EQ(linhas[1].value(0).toString(), QStringLiteral("000001"));
    // The barcode must be written as text; as a number it would lose its leading zero.
    EXPECT_EQ(linhas[1].value(1).toString(), QStringLiteral("0850000001"));
    EXPECT_DOUBLE_EQ(linhas[1].value(6).toDouble(), 12.5);

    drv::click(f, QStringLiteral("BtnLimpar"));
    EXPECT_TRUE(f.EdtEdit->text().isEmpty());
    EXPECT_EQ(f.LblEditora->text(), QStringLiteral("Todas as editoras"));
    EXPECT_EQ(f.LblEspec->text(), QStringLiteral("Todas as especialidades"));
    EXPECT_TRUE(f.EdArq->text().isEmpty());
}

TEST_P(ExpExcelTest, ASpecialityInAnySubjectColumnCounts)
{
    // The publisher is left unset, so the speciality is the only filter. It finds 000003 through
    // SUBJ1 and 000004 through SUBJ2.
    ExportacaoProdutos e;
    e.especialidade = QStringLiteral("HIS");
    e.arquivo = arquivo_;
    ASSERT_EQ(e.exporta(conn()), ExportacaoProdutos::Resultado::Gravado);
    const auto linhas = lidas();
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[1].value(0).toString(), QStringLiteral("000003"));
    EXPECT_EQ(linhas[2].value(0).toString(), QStringLiteral("000004"));

    // Beyond what a sheet holds nothing is written.
    QFile::remove(arquivo_);
    e.limite = 1;
    EXPECT_EQ(e.exporta(conn()), ExportacaoProdutos::Resultado::Demais);
    EXPECT_FALSE(QFile::exists(arquivo_));
}

TEST_P(ExpExcelTest, FortyThousandProductsGoPastTheOldRowLimit)
{
    // Both expressions pad the number to six digits with zeros, each in the function its engine
    // offers.
    const QString codigo = isPostgres() ? QStringLiteral("lpad(cast(i as text), 6, '0')")
                                        : QStringLiteral("printf('%06d', i)");
    // Counts from 100000 to 139999, which makes 40000 products. The single arg() call replaces
    // both %1 markers, so the barcode is the code with a zero in front.
    exec(QStringLiteral("with recursive n(i) as (select 100000 union all select i + 1 from n where i < 139999) "
                        "insert into livros (nbook, isbn1, title, list, publisher) select %1, '0' || %1, 'T', 1.5, "
                        "'ED0003' from n")
             .arg(codigo));
    ExportacaoProdutos e;
    e.editora = QStringLiteral("ED0003");
    e.arquivo = arquivo_;
    int chamadas = 0;
    // Must be called once for each product, with the same total every time.
    e.progresso = [&chamadas](int, int total) {
        ++chamadas;
        EXPECT_EQ(total, 40000);
    };
    ASSERT_EQ(e.exporta(conn()), ExportacaoProdutos::Resultado::Gravado);
    EXPECT_EQ(e.linhas, 40000);
    EXPECT_EQ(chamadas, 40000);
    const auto linhas = lidas();
    // One title row and 40000 products. The last one shows that the end of the list was written
    // and that the barcode 0139999 kept its zero.
    ASSERT_EQ(linhas.size(), 40001);
    EXPECT_EQ(linhas.last().value(0).toString(), QStringLiteral("139999"));
    EXPECT_EQ(linhas.last().value(1).toString(), QStringLiteral("0139999"));
}

NVX_INSTANTIATE_DB_TEST(ExpExcelTest);

} // namespace
