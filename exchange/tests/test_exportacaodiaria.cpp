// The daily export screens while their files are not built: they write nothing and
// say so, and never report an export as done.
#include "exchange/tfrmesphera.h"
#include "exchange/tfrmyandeh.h"
#include "platform/testing/screendriver.h"

#include <gtest/gtest.h>

using namespace nvx;

TEST(ExportacaoDiaria, SemArquivoARespostaEFalsaEOMotivoDitoEmPortugues)
{
    nvx::testing::ensureApplication();
    const QDate inicio(2024, 3, 1), fim(2024, 3, 5);
    exchange::TFrmYandeh yandeh;
    yandeh.ConfigArqYandeh(fim);
    EXPECT_FALSE(yandeh.CriaArqYandeh(fim, inicio));
    EXPECT_FALSE(yandeh.TemVendas());
    EXPECT_EQ(yandeh.Motivo(),
              QStringLiteral("Arquivos de Integração BookInfo: o arquivo do período de 01/03/2024 a 05/03/2024 não "
                             "foi gerado. A geração deste arquivo ainda não está disponível nesta versão."));
    exchange::TFrmEsphera esphera;
    EXPECT_FALSE(esphera.CriaArqEsphera(fim, inicio));
    EXPECT_TRUE(esphera.Motivo().startsWith(QStringLiteral("Arquivos de Integração Esphera: ")));
}
