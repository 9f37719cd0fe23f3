/*M!999999\- enable the sandbox mode */ 
-- MariaDB dump 10.19  Distrib 10.11.19-MariaDB, for debian-linux-gnu (x86_64)
--
-- Host: 127.0.0.1    Database: whp
-- ------------------------------------------------------
-- Server version	10.11.19-MariaDB-0+deb12u1

/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;
/*!40101 SET @OLD_CHARACTER_SET_RESULTS=@@CHARACTER_SET_RESULTS */;
/*!40101 SET @OLD_COLLATION_CONNECTION=@@COLLATION_CONNECTION */;
/*!40101 SET NAMES utf8mb4 */;
/*!40103 SET @OLD_TIME_ZONE=@@TIME_ZONE */;
/*!40103 SET TIME_ZONE='+00:00' */;
/*!40014 SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0 */;
/*!40014 SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0 */;
/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;
/*!40111 SET @OLD_SQL_NOTES=@@SQL_NOTES, SQL_NOTES=0 */;

--
-- Table structure for table `tb_ppr_00`
--

DROP TABLE IF EXISTS `tb_ppr_00`;
/*!40101 SET @saved_cs_client     = @@character_set_client */;
/*!40101 SET character_set_client = utf8mb4 */;
CREATE TABLE `tb_ppr_00` (
  `iid` varchar(64) NOT NULL COMMENT 'chars',
  `tb_year` varchar(4) DEFAULT NULL COMMENT 'chars',
  `qymc` varchar(500) DEFAULT NULL COMMENT 'chars',
  `zzjgdm` varchar(12) DEFAULT NULL COMMENT 'chars',
  `dbr` varchar(80) DEFAULT NULL COMMENT 'chars',
  `lxr` varchar(80) DEFAULT NULL COMMENT 'chars',
  `dh` varchar(50) DEFAULT NULL COMMENT 'chars',
  `qh` varchar(10) DEFAULT NULL COMMENT 'chars',
  `tbDate` varchar(30) DEFAULT NULL COMMENT 'chars',
  `reg_code` varchar(50) DEFAULT NULL COMMENT 'chars',
  `xzqh` varchar(6) DEFAULT NULL COMMENT 'chars',
  `sheng` varchar(50) DEFAULT NULL COMMENT 'chars',
  `shi` varchar(50) DEFAULT NULL COMMENT 'chars',
  `xian` varchar(50) DEFAULT NULL COMMENT 'chars',
  `ppr_status` varchar(11) DEFAULT NULL COMMENT 'chars',
  KEY `ix_iid` (`iid`),
  KEY `ix_year_code` (`tb_year`,`zzjgdm`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;
/*!40101 SET character_set_client = @saved_cs_client */;

--
-- Dumping data for table `tb_ppr_00`
--

LOCK TABLES `tb_ppr_00` WRITE;
/*!40000 ALTER TABLE `tb_ppr_00` DISABLE KEYS */;
INSERT INTO `tb_ppr_00` VALUES
('R1','2014','镕喆\'\"\\A\nB',NULL,NULL,NULL,NULL,NULL,NULL,NULL,'110101',NULL,NULL,NULL,NULL),
('R2','2014',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'110102',NULL,NULL,NULL,NULL);
/*!40000 ALTER TABLE `tb_ppr_00` ENABLE KEYS */;
UNLOCK TABLES;

--
-- Table structure for table `tb_ppr_01_sub`
--

DROP TABLE IF EXISTS `tb_ppr_01_sub`;
/*!40101 SET @saved_cs_client     = @@character_set_client */;
/*!40101 SET character_set_client = utf8mb4 */;
CREATE TABLE `tb_ppr_01_sub` (
  `iid` varchar(64) NOT NULL COMMENT 'chars',
  `XH` int(11) NOT NULL DEFAULT 0,
  `CP_Name` varchar(300) DEFAULT NULL COMMENT 'chars',
  `IS_SC` varchar(20) DEFAULT NULL COMMENT 'chars',
  `IS_SY` varchar(20) DEFAULT NULL COMMENT 'chars',
  `CN` double DEFAULT NULL,
  `SJ_SYL` double DEFAULT NULL,
  `PRE_Cl` double DEFAULT NULL,
  `PRE_SYL` double DEFAULT NULL,
  KEY `ix_iid` (`iid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;
/*!40101 SET character_set_client = @saved_cs_client */;

--
-- Dumping data for table `tb_ppr_01_sub`
--

LOCK TABLES `tb_ppr_01_sub` WRITE;
/*!40000 ALTER TABLE `tb_ppr_01_sub` DISABLE KEYS */;
INSERT INTO `tb_ppr_01_sub` VALUES
('1',1,'甲\'\\乙\n',NULL,NULL,1.5,NULL,NULL,NULL),
('1',2,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
/*!40000 ALTER TABLE `tb_ppr_01_sub` ENABLE KEYS */;
UNLOCK TABLES;

--
-- Table structure for table `tb_dj_00`
--

DROP TABLE IF EXISTS `tb_dj_00`;
/*!40101 SET @saved_cs_client     = @@character_set_client */;
/*!40101 SET character_set_client = utf8mb4 */;
CREATE TABLE `tb_dj_00` (
  `iid` varchar(64) NOT NULL COMMENT 'chars',
  `reg_year` varchar(4) DEFAULT NULL COMMENT 'chars',
  `qymc` varchar(500) DEFAULT NULL COMMENT 'chars',
  `zzjgdm` varchar(12) DEFAULT NULL COMMENT 'chars',
  `dbr` varchar(80) DEFAULT NULL COMMENT 'chars',
  `lxr` varchar(80) DEFAULT NULL COMMENT 'chars',
  `dh` varchar(50) DEFAULT NULL COMMENT 'chars',
  `qh` varchar(10) DEFAULT NULL,
  `wxhxphd_sc` varchar(2) DEFAULT NULL COMMENT 'chars',
  `wxhxphd_sy` varchar(2) DEFAULT NULL COMMENT 'chars',
  `wxhxplx_zd` varchar(2) DEFAULT NULL COMMENT 'chars',
  `wxhxplx_qt` varchar(2) DEFAULT NULL COMMENT 'chars',
  `djlx` varchar(2) DEFAULT NULL COMMENT 'chars',
  `tbr` varchar(50) DEFAULT NULL COMMENT 'chars',
  `mobil` varchar(15) DEFAULT NULL COMMENT 'chars',
  `Fax` varchar(30) DEFAULT NULL COMMENT 'chars',
  `email` varchar(200) DEFAULT NULL COMMENT 'chars',
  `tbDate` varchar(30) DEFAULT NULL COMMENT 'chars',
  `reg_code` varchar(50) DEFAULT NULL COMMENT 'chars',
  `xzqh` varchar(6) DEFAULT NULL COMMENT 'chars',
  `sheng` varchar(50) DEFAULT NULL COMMENT 'chars',
  `shi` varchar(50) DEFAULT NULL COMMENT 'chars',
  `xian` varchar(50) DEFAULT NULL COMMENT 'chars',
  `validity_date` varchar(30) DEFAULT NULL,
  `reg_status` varchar(11) DEFAULT NULL COMMENT 'chars',
  KEY `ix_iid` (`iid`),
  KEY `ix_year_code` (`reg_year`,`zzjgdm`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;
/*!40101 SET character_set_client = @saved_cs_client */;

--
-- Dumping data for table `tb_dj_00`
--

LOCK TABLES `tb_dj_00` WRITE;
/*!40000 ALTER TABLE `tb_dj_00` DISABLE KEYS */;
INSERT INTO `tb_dj_00` VALUES
('D1','2014','甲乙\r\n丙',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
/*!40000 ALTER TABLE `tb_dj_00` ENABLE KEYS */;
UNLOCK TABLES;
/*!40103 SET TIME_ZONE=@OLD_TIME_ZONE */;

/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;
/*!40014 SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS */;
/*!40014 SET UNIQUE_CHECKS=@OLD_UNIQUE_CHECKS */;
/*!40101 SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT */;
/*!40101 SET CHARACTER_SET_RESULTS=@OLD_CHARACTER_SET_RESULTS */;
/*!40101 SET COLLATION_CONNECTION=@OLD_COLLATION_CONNECTION */;
/*!40111 SET SQL_NOTES=@OLD_SQL_NOTES */;

-- Dump completed on 2026-12-14  1:31:22
